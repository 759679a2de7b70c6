#include "shell.h"
#include "shell_posix_plan.h"
#include "shell_posix_spawn.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher
{
namespace
{

posix::FileKind fileKind(const std::string &path)
{
    struct stat info {
    };
    if (stat(path.c_str(), &info) != 0)
        return posix::FileKind::Missing;
    if (S_ISDIR(info.st_mode))
        return posix::FileKind::Folder;
    if (!S_ISREG(info.st_mode))
        return posix::FileKind::Missing;
    return access(path.c_str(), X_OK) == 0 ? posix::FileKind::Executable : posix::FileKind::OtherFile;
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
