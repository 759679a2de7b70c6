// hide_folders [--tmp FOLDER [--keep PATH]...] [HIDDEN...] -- PROGRAM ARGS...
//
// Runs PROGRAM with each HIDDEN folder looking empty, as on a machine where the package
// that fills it is not installed, without touching the machine: the folders are covered by
// empty read-only file systems in a mount namespace of the program's own. Needs the
// right to make one (root here). Exits 125 when it cannot.
//
// With --tmp, the program and whatever it starts see FOLDER as /tmp: what they leave in
// /tmp is then found in FOLDER, and nothing another process of the machine puts in /tmp is
// mistaken for theirs. Each PATH kept (a folder of the real /tmp the program needs: the X
// server's sockets, the caller's own folder) is seen through at its place.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace
{

int fail(const std::string &what)
{
    std::fprintf(stderr, "hide_folders: %s: %s\n", what.c_str(), std::strerror(errno));
    return 125;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *tmp = nullptr;
    std::vector<const char *> kept;
    std::vector<const char *> hidden;
    int separator = 1;
    for (; separator < argc && std::strcmp(argv[separator], "--") != 0; ++separator) {
        const bool valued = separator + 1 < argc;
        if (valued && std::strcmp(argv[separator], "--tmp") == 0)
            tmp = argv[++separator];
        else if (valued && std::strcmp(argv[separator], "--keep") == 0)
            kept.push_back(argv[++separator]);
        else
            hidden.push_back(argv[separator]);
    }
    if (separator + 1 >= argc || (!kept.empty() && !tmp)) {
        std::fprintf(stderr,
                     "usage: hide_folders [--tmp FOLDER [--keep PATH]...] [HIDDEN...] -- PROGRAM ARGS...\n");
        return 125;
    }
    // Private, so that nothing mounted here shows outside.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("no mount namespace");
    if (tmp) {
        // Held open before /tmp is covered: afterwards their paths lead into FOLDER.
        std::vector<int> keptFds;
        for (const char *path : kept) {
            keptFds.push_back(open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (keptFds.back() < 0)
                return fail(path);
        }
        if (mount(tmp, "/tmp", nullptr, MS_BIND, nullptr) != 0)
            return fail(std::string("/tmp from ") + tmp);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            std::error_code error;
            std::filesystem::create_directories(kept[i], error);
            const std::string source = "/proc/self/fd/" + std::to_string(keptFds[i]);
            if (mount(source.c_str(), kept[i], nullptr, MS_BIND, nullptr) != 0)
                return fail(kept[i]);
            close(keptFds[i]);
        }
    }
    for (const char *folder : hidden)
        if (mount("hidden", folder, "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=4k") != 0)
            return fail(folder);
    execv(argv[separator + 1], argv + separator + 1);
    return fail(argv[separator + 1]);
}
