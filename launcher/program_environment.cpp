#include "program_environment.h"

#include <string>
#include <string_view>
#include <vector>

extern char **environ;

namespace launcher::posix
{
namespace
{

std::vector<std::string> &keptStrings()
{
    static std::vector<std::string> strings;
    return strings;
}

std::vector<char *> &keptPointers()
{
    static std::vector<char *> pointers;
    return pointers;
}

// What identifies the launcher's own start to the desktop: its start-up notification
// on X and its activation token on Wayland. The launcher uses them up as its window
// shows; handed on, every program it starts would claim a start that is over.
bool belongsToOurStart(std::string_view entry)
{
    for (const std::string_view name : {"DESKTOP_STARTUP_ID=", "XDG_ACTIVATION_TOKEN="})
        if (entry.starts_with(name))
            return true;
    return false;
}

} // namespace

void keepProgramEnvironment()
{
    std::vector<std::string> &strings = keptStrings();
    std::vector<char *> &pointers = keptPointers();
    strings.clear();
    for (char **entry = environ; entry && *entry; ++entry)
        if (!belongsToOurStart(*entry))
            strings.emplace_back(*entry);
    pointers.clear();
    for (std::string &entry : strings)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
}

char *const *programEnvironment()
{
    const std::vector<char *> &pointers = keptPointers();
    return pointers.empty() ? environ : pointers.data();
}

} // namespace launcher::posix
