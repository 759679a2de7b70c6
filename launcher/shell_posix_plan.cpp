#include "shell_posix_plan.h"

#include "name_case.h"

#include <algorithm>
#include <climits>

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
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The parts of a relative Windows path; nothing if the path is rooted or could climb out.
std::optional<std::vector<std::string_view>> relativeParts(std::string_view target)
{
    if (target.empty() || isSeparator(target.front()))
        return std::nullopt;
    std::vector<std::string_view> parts;
    while (!target.empty()) {
        const auto end = std::find_if(target.begin(), target.end(), isSeparator);
        const std::string_view part = target.substr(0, static_cast<std::size_t>(end - target.begin()));
        target.remove_prefix(std::min(target.size(), part.size() + 1));
        // A colon names a drive ("C:") or a stream of a file, never a part of a plain path.
        if (part == ".." || part.find(':') != std::string_view::npos)
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(part);
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

// The entry of `folder` that `part` names: the exact name first, then the only one equal
// to it ignoring case. Two that differ only in case leave no way to know which was meant.
std::optional<std::string> entryNamed(const std::string &folder, std::string_view part,
                                      const FileSystem &files)
{
    std::string exact = folder + '/';
    exact += part;
    if (files.kind(exact) != FileKind::Missing)
        return exact;
    const std::string wanted = foldedName(part);
    std::optional<std::string> found;
    for (const std::string &name : files.names(folder)) {
        if (name == part)
            return exact; // there, but of a kind we do not start
        if (foldedName(name) != wanted)
            continue;
        if (found)
            return std::nullopt;
        found = folder + '/' + name;
    }
    return found;
}

// The path handed on: absolute where that can be formed and used, else the relative one.
std::string pathToHandOn(const std::string &relative, std::string_view currentDir)
{
    if (currentDir.empty() || currentDir.front() != '/')
        return relative;
    std::string absolute(currentDir);
    if (absolute.back() == '/')
        absolute.pop_back();
    absolute += relative.substr(1); // "./x" -> "/x"
    return absolute.size() < PATH_MAX ? absolute : relative;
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

std::optional<std::string> findInCurrentFolder(std::string_view target, const FileSystem &files)
{
    const auto parts = relativeParts(target);
    if (!parts)
        return std::nullopt;
    std::string path = ".";
    for (const std::string_view part : *parts) {
        auto entry = entryNamed(path, part, files);
        if (!entry)
            return std::nullopt;
        path = std::move(*entry);
    }
    return path;
}

Plan planShellOpen(std::string_view target, std::string_view currentDir, const FileSystem &files)
{
    if (isWebAddress(target))
        return {Plan::Action::HandToOpener, {}, std::string(target)};
    const std::optional<std::string> found = findInCurrentFolder(target, files);
    if (!found)
        return {};
    switch (files.kind(*found)) {
    case FileKind::Executable: return {Plan::Action::Run, *found, pathToHandOn(*found, currentDir)};
    case FileKind::OtherFile: return {Plan::Action::HandToOpener, {}, pathToHandOn(*found, currentDir)};
    case FileKind::Missing:
    case FileKind::Folder: break;
    }
    return {};
}

std::optional<std::string> findOnPath(std::string_view name, std::string_view pathValue,
                                      const std::function<FileKind(const std::string &path)> &kind)
{
    while (true) {
        const std::size_t end = std::min(pathValue.find(':'), pathValue.size());
        const std::string_view folder = pathValue.substr(0, end);
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate(folder);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += name;
            if (kind(candidate) == FileKind::Executable)
                return candidate;
        }
        if (end == pathValue.size())
            return std::nullopt;
        pathValue.remove_prefix(end + 1);
    }
}

} // namespace launcher::posix
