// A stand-in for a sibling program on Windows: it writes <its name>.started into its current
// directory with its own path, its argument count, that directory and the Qt scale it was
// given (QT_SCALE_FACTOR, "(unset)" without), then ends.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string utf8(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path ownPath()
{
    std::wstring buffer(32768, L'\0');
    buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
    return buffer;
}

std::string environmentVariable(const wchar_t *name)
{
    std::wstring value(32767, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return "(unset)";
    value.resize(length);
    return utf8(value);
}

} // namespace

int main(int argc, char *[])
{
    const fs::path self = ownPath();
    const fs::path marker = fs::path(self.stem()) += L".started";
    fs::path temporary = marker;
    temporary += L".tmp";
    {
        std::ofstream out(temporary);
        out << "module=" << utf8(self) << '\n'
            << "argc=" << argc << '\n'
            << "cwd=" << utf8(fs::current_path()) << '\n'
            << "qt_scale_factor=" << environmentVariable(L"QT_SCALE_FACTOR") << '\n';
    }
    // Renamed into place so that a reader never sees half a marker.
    fs::rename(temporary, marker);
    return 0;
}
