#include "shell.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace launcher
{
namespace
{

std::wstring utf16(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

const wchar_t *orNull(const std::optional<std::wstring> &text)
{
    return text ? text->c_str() : nullptr;
}

std::optional<std::wstring> utf16(const std::optional<std::string> &utf8)
{
    return utf8 ? std::optional(utf16(*utf8)) : std::nullopt;
}

class WindowsShell final : public Shell
{
public:
    void open(const ShellRequest &request) override
    {
        const std::wstring operation = utf16(request.operation);
        const std::wstring file = utf16(request.file);
        const std::optional<std::wstring> parameters = utf16(request.parameters);
        const std::optional<std::wstring> directory = utf16(request.directory);
        // The launcher never looks at the outcome; the shell shows its own messages.
        ShellExecuteW(reinterpret_cast<HWND>(request.owner), operation.c_str(), file.c_str(),
                      orNull(parameters), orNull(directory), request.showCommand);
    }
};

} // namespace

Shell &systemShell()
{
    static WindowsShell shell;
    return shell;
}

} // namespace launcher
