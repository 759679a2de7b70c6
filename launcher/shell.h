#pragma once

#include "surface.h"

#include <optional>
#include <string>

namespace launcher
{

inline constexpr int kShowRestore = 9; // SW_RESTORE

// One request to the desktop shell, field for field what ShellExecuteW takes.
struct ShellRequest {
    NativeHandle owner = 0;
    std::string operation;                 // always "open"
    std::string file;                      // UTF-8: a relative program path or a web address
    std::optional<std::string> parameters; // always none
    std::optional<std::string> directory;  // always none: the shell uses our current directory
    int showCommand = kShowRestore;

    bool operator==(const ShellRequest &) const = default;
};

class Shell
{
public:
    virtual ~Shell() = default;
    // Never blocks and never reports: the launcher does not look at the outcome.
    virtual void open(const ShellRequest &request) = 0;
};

// The platform's shell: ShellExecuteW on Windows, the stand-in of shell_posix.cpp elsewhere.
Shell &systemShell();

} // namespace launcher
