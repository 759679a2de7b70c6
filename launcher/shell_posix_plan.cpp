#include "shell_posix_plan.h"

#include <algorithm>

namespace launcher::posix
{
namespace
{

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool isWebAddress(std::string_view target)
{
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2 || !isAsciiLetter(target.front()))
        return false;
    return std::all_of(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

std::string resolveAgainst(std::string_view target, std::string_view currentDir)
{
    std::string path(currentDir);
    if (path.empty() || path.back() != '/')
        path += '/';
    for (char c : target)
        path += c == '\\' ? '/' : c;
    return path;
}

Plan planShellOpen(std::string_view target, std::string_view currentDir, const FileProbe &probe)
{
    if (isWebAddress(target))
        return {Plan::Action::HandToOpener, std::string(target)};
    if (currentDir.empty() || currentDir.front() != '/')
        return {};
    std::string path = resolveAgainst(target, currentDir);
    switch (probe(path)) {
    case FileKind::Executable: return {Plan::Action::Run, std::move(path)};
    case FileKind::OtherFile: return {Plan::Action::HandToOpener, std::move(path)};
    case FileKind::Missing:
    case FileKind::Folder: break;
    }
    return {};
}

std::optional<std::string> findOnPath(std::string_view name, std::string_view pathValue,
                                      const FileProbe &probe)
{
    while (true) {
        const std::size_t end = std::min(pathValue.find(':'), pathValue.size());
        const std::string_view folder = pathValue.substr(0, end);
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate(folder);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += name;
            if (probe(candidate) == FileKind::Executable)
                return candidate;
        }
        if (end == pathValue.size())
            return std::nullopt;
        pathValue.remove_prefix(end + 1);
    }
}

} // namespace launcher::posix
