// hide_folders FOLDER... -- PROGRAM ARGS...
//
// Runs PROGRAM with each FOLDER looking empty, as on a machine where the package that
// fills it is not installed, without touching the machine: the folders are covered by
// empty read-only file systems in a mount namespace of the program's own. Needs the
// right to make one (root here). Exits 125 when it cannot.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    int separator = 1;
    while (separator < argc && std::strcmp(argv[separator], "--") != 0)
        ++separator;
    if (separator + 1 >= argc) {
        std::fprintf(stderr, "usage: hide_folders FOLDER... -- PROGRAM ARGS...\n");
        return 125;
    }
    // Private, so that nothing mounted here shows outside.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "hide_folders: no mount namespace: %s\n", std::strerror(errno));
        return 125;
    }
    for (int i = 1; i < separator; ++i)
        if (mount("hidden", argv[i], "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=4k") != 0) {
            std::fprintf(stderr, "hide_folders: %s: %s\n", argv[i], std::strerror(errno));
            return 125;
        }
    execv(argv[separator + 1], argv + separator + 1);
    std::fprintf(stderr, "hide_folders: %s: %s\n", argv[separator + 1], std::strerror(errno));
    return 125;
}
