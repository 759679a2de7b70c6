#include "startup/session_bus.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// D-Bus runs a program to connect through these: dbus-launch, or any program at all.
bool startsAProgram(std::string_view address)
{
    const std::string_view transport = address.substr(0, address.find(':'));
    return transport == "autolaunch" || transport == "unixexec";
}

// A value in an address, escaped as D-Bus reads it: bytes other than these as %xx.
std::string addressValue(std::string_view raw)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string value;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*') {
            value += c;
        } else {
            value += '%';
            value += kHex[byte >> 4];
            value += kHex[byte & 0xF];
        }
    }
    return value;
}

// The user's bus where D-Bus itself would take it with no address set: a socket of
// ours at $XDG_RUNTIME_DIR/bus, the link itself not followed.
std::string userBus()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime)
        return {};
    const std::string path = std::string(runtime) + "/bus";
    struct stat info {
    };
    if (lstat(path.c_str(), &info) != 0 || info.st_uid != getuid() || !S_ISSOCK(info.st_mode))
        return {};
    return "unix:path=" + addressValue(path);
}

} // namespace

void chooseSessionBus()
{
    const char *given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Set but empty counts as unset: D-Bus looks for the user's bus, or starts one.
    bool startsOne = !given || !*given;
    std::string kept;
    std::string_view rest = given ? given : "";
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view address = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (startsAProgram(address)) {
            startsOne = true;
        } else if (!address.empty()) {
            kept += (kept.empty() ? "" : ";") + std::string(address);
        }
    }
    if (!startsOne)
        return;
    if (const std::string user = userBus(); !user.empty())
        kept += (kept.empty() ? "" : ";") + user;
    setenv("DBUS_SESSION_BUS_ADDRESS", kept.empty() ? "disabled:" : kept.c_str(), 1);
}
