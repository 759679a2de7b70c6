#include "program_environment.h"

#include <string>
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

} // namespace

void keepProgramEnvironment()
{
    std::vector<std::string> &strings = keptStrings();
    std::vector<char *> &pointers = keptPointers();
    strings.clear();
    for (char **entry = environ; entry && *entry; ++entry)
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
