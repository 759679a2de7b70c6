#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher::posix
{

// What is at a path, as far as the stand-in cares.
enum class FileKind { Missing, Folder, Executable, OtherFile };

// The file system as the stand-in asks it. Paths given to it are either absolute or
// relative to the current folder ("./KAVORIN/x.exe"): a relative path works however deep
// the current folder is, where its absolute path may be too long to be named at all.
struct FileSystem {
    std::function<FileKind(const std::string &path)> kind;                    // links followed
    std::function<std::vector<std::string>(const std::string &folder)> names; // "." and ".." left out
};

// What the stand-in does with one target. Deciding is kept apart from starting processes
// so that the rules can be checked against a made-up file system.
struct Plan {
    enum class Action { Nothing, Run, HandToOpener };
    Action action = Action::Nothing;
    // Run: the program as found, relative to the current folder, for execve.
    std::string program;
    // Run: the program's argv[0]. HandToOpener: the opener's one argument, the web address
    // as given or the file's path. Absolute where the current folder's path is known and
    // short enough to be used, "./..." otherwise: never anything that reads as an option.
    std::string argument;

    bool operator==(const Plan &) const = default;
};

// A target that starts with a URI scheme ("http:", "mailto:"); one letter before the colon
// is a Windows drive, not a scheme.
bool isWebAddress(std::string_view target);

// The target read as a Windows path relative to the current folder (either slash separates
// folders), each part as it is named on disk: the exact name where there is one, otherwise
// the one name that differs from it only in case, as Windows finds it. Nothing for a target
// that could leave the current folder (a rooted or drive path, a ".." part), for a part
// that two names match only ignoring case, and for a part not there at all.
std::optional<std::string> findInCurrentFolder(std::string_view target, const FileSystem &files);

// currentDir is empty when it cannot be known; programs are still found, by relative path.
Plan planShellOpen(std::string_view target, std::string_view currentDir, const FileSystem &files);

// The first executable `name` in the absolute folders of a PATH value; relative and empty
// entries are skipped so that nothing is ever picked up from the current directory.
std::optional<std::string> findOnPath(std::string_view name, std::string_view pathValue,
                                      const std::function<FileKind(const std::string &path)> &kind);

} // namespace launcher::posix
