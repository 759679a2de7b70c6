#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace launcher::posix
{

// What is at a path, as far as the stand-in cares.
enum class FileKind { Missing, Folder, Executable, OtherFile };
using FileProbe = std::function<FileKind(const std::string &absolutePath)>;

// What the stand-in does with one target. Deciding is kept apart from starting processes
// so that the rules can be checked against a made-up file system.
struct Plan {
    enum class Action { Nothing, Run, HandToOpener };
    Action action = Action::Nothing;
    // Run: the program's absolute path. HandToOpener: the web address as given, or the
    // file's absolute path; either way it cannot be mistaken for an option.
    std::string argument;

    bool operator==(const Plan &) const = default;
};

// A target that starts with a URI scheme ("http:", "mailto:"); one letter before the colon
// is a Windows drive, not a scheme.
bool isWebAddress(std::string_view target);

// The target read as a Windows relative path (backslashes separate folders) under currentDir.
std::string resolveAgainst(std::string_view target, std::string_view currentDir);

// currentDir is empty when it cannot be known; then no relative path resolves.
Plan planShellOpen(std::string_view target, std::string_view currentDir, const FileProbe &probe);

// The first executable `name` in the absolute folders of a PATH value; relative and empty
// entries are skipped so that nothing is ever picked up from the current directory.
std::optional<std::string> findOnPath(std::string_view name, std::string_view pathValue,
                                      const FileProbe &probe);

} // namespace launcher::posix
