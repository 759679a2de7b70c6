#include "shell.h"
#include "shell_posix_plan.h"
#include "shell_posix_spawn.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher
{
namespace
{

// What the path leads to, from one look at the one file it opens to. Asked by name twice
// (is it a file, may it run), the answers could come from two files, when the folder on
// the way is swapped in between: a program in one folder and nothing in the other made
// "a file that may not run", and its path went to the opener. O_PATH opens without
// reading anything, so a FIFO or a device answers at once. What is then started is asked
// for by name again: whatever stands there by then starts if it is a program, and
// nothing otherwise; the opener only ever gets a file seen as no program.
posix::FileKind fileKind(const std::string &path)
{
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return posix::FileKind::Missing;
    posix::FileKind kind = posix::FileKind::Missing;
    struct stat info {
    };
    if (fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            kind = posix::FileKind::Folder;
        else if (S_ISREG(info.st_mode))
            // As access() by name: the real user, and no running from a noexec mount.
            kind = faccessat(fd, "", X_OK, AT_EMPTY_PATH) == 0 ? posix::FileKind::Executable
                                                               : posix::FileKind::OtherFile;
    }
    close(fd);
    return kind;
}

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

// Empty when the folder's path is too long to be told, or the folder is gone.
std::string currentDirectory()
{
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

// Outside Windows there is no ShellExecuteW: programs are started directly, and everything
// else goes to the desktop's opener, which knows the user's browser and file associations.
class PosixShell final : public Shell
{
public:
    void open(const ShellRequest &request) override
    {
        const posix::FileSystem files{fileKind, namesIn};
        const posix::Plan plan = posix::planShellOpen(request.file, currentDirectory(), files);
        switch (plan.action) {
        case posix::Plan::Action::Nothing: break;
        case posix::Plan::Action::Run: posix::spawnDetached(plan.program, {plan.argument}); break;
        case posix::Plan::Action::HandToOpener: {
            const char *path = std::getenv("PATH");
            if (const auto opener = posix::findOnPath("xdg-open", path ? path : "", fileKind))
                posix::spawnDetached(*opener, {*opener, plan.argument});
            break;
        }
        }
    }
};

} // namespace

Shell &systemShell()
{
    static PosixShell shell;
    return shell;
}

} // namespace launcher
