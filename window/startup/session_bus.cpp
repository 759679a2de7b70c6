#include "startup/session_bus.h"

#include "startup/dbus_message.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// D-Bus waits for a bus to answer as long as it takes, and Qt's accessibility asks for
// the bus before the window shows: a bus that takes a connection and never answers (a
// hung daemon, a listener that never accepts) would keep the window from showing for
// minutes, and one that lets a client sign in and then never answers its first call holds
// it for D-Bus's 25 s. Before Qt connects, each address gets this long, all of them
// together, to answer both as D-Bus itself begins.
constexpr std::chrono::milliseconds kBusAnswersWithin{500};

using Clock = std::chrono::steady_clock;

// Waits for `events` on `fd` until `deadline`.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{fd, events, 0};
        const int result = poll(&ready, 1, static_cast<int>(left.count()));
        if (result < 0 && errno == EINTR)
            continue;
        return result == 1 && (ready.revents & events);
    }
}

// A socket connecting, without waiting, to the bus an address names; -1 for a transport
// this does not reach (D-Bus is then left to it).
int startConnecting(std::string_view address)
{
    const std::string_view transport = address.substr(0, address.find(':'));
    if (transport == "unix") {
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::string path = dbusmessage::addressPart(address, "path");
        std::size_t offset = 0;
        if (path.empty() && dbusmessage::addressPart(address, "runtime") == "yes") {
            const char *runtime = std::getenv("XDG_RUNTIME_DIR");
            path = runtime && *runtime ? std::string(runtime) + "/bus" : std::string();
        }
        if (path.empty()) {
            path = dbusmessage::addressPart(address, "abstract");
            offset = 1; // an abstract name starts with a zero byte
        }
        if (path.empty() || path.size() + offset >= sizeof where.sun_path)
            return -1;
        std::memcpy(where.sun_path + offset, path.data(), path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr *>(&where), length) != 0 &&
            errno != EINPROGRESS && errno != EAGAIN) {
            close(fd);
            return -2;
        }
        return fd;
    }
    // (nonce-tcp wants a secret from a file before any word, and is left to D-Bus.)
    if (transport == "tcp") {
        // A number for the host, or the loopback D-Bus takes by default; another name would
        // be looked up, which can wait as long, and is left to D-Bus.
        std::string host = dbusmessage::addressPart(address, "host");
        if (host.empty() || host == "localhost")
            host = "127.0.0.1";
        addrinfo hints{};
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(host.c_str(), dbusmessage::addressPart(address, "port").c_str(), &hints, &found) != 0)
            return -1;
        const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const bool failed =
            fd < 0 || (connect(fd, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS);
        freeaddrinfo(found);
        if (failed) {
            if (fd >= 0)
                close(fd);
            return -2;
        }
        return fd;
    }
    return -1;
}

enum class Answer { Answers, Silent, NotTried };

// The first line the bus sends, by `deadline`; empty where none came whole.
std::string firstLine(int fd, Clock::time_point deadline)
{
    std::string line;
    while (line.find("\r\n") == std::string::npos && line.size() < 512 && waitFor(fd, POLLIN, deadline)) {
        char part[128];
        const ssize_t got = recv(fd, part, sizeof part, 0);
        if (got <= 0)
            return {};
        line.append(part, static_cast<std::size_t>(got));
    }
    return line.find("\r\n") == std::string::npos ? std::string() : line;
}

bool sendAll(int fd, std::string_view bytes)
{
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

enum class SignIn { In, Refused, Silent };

// Signs in on a connected socket as D-Bus itself does (EXTERNAL: our user id, which a
// local bus checks) and, once in, says Hello. A bus that takes only other ways of signing
// in (a TCP one) has answered all the same.
SignIn signIn(int fd, Clock::time_point deadline)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string greeting("\0AUTH EXTERNAL ", 15);
    for (const char c : std::to_string(geteuid())) {
        greeting += kDigits[static_cast<unsigned char>(c) >> 4];
        greeting += kDigits[c & 0xF];
    }
    greeting += "\r\n";
    const std::string said = sendAll(fd, greeting) ? firstLine(fd, deadline) : std::string();
    if (said.empty())
        return SignIn::Silent;
    if (!said.starts_with("OK "))
        return SignIn::Refused;
    const std::string hello = dbusmessage::methodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "Hello");
    return sendAll(fd, "BEGIN\r\n") && sendAll(fd, hello) ? SignIn::In : SignIn::Silent;
}

// A socket to the bus at `address`, connected by `deadline`; -1 for a transport this
// does not reach, -2 where it cannot connect.
int connected(std::string_view address, Clock::time_point deadline)
{
    const int fd = startConnecting(address);
    if (fd < 0)
        return fd;
    int error = 0;
    socklen_t size = sizeof error;
    if (!waitFor(fd, POLLOUT, deadline) || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
        error != 0) {
        close(fd);
        return -2;
    }
    return fd;
}

// Whether the bus at `address` answers by `deadline` what D-Bus itself begins with:
// signing in, and, once in, the first call.
Answer answers(std::string_view address, Clock::time_point deadline)
{
    const int fd = connected(address, deadline);
    if (fd == -1)
        return Answer::NotTried;
    if (fd < 0)
        return Answer::Silent;
    bool answered = false;
    switch (signIn(fd, deadline)) {
    case SignIn::In: {
        char reply[64];
        answered = waitFor(fd, POLLIN, deadline) && recv(fd, reply, sizeof reply, 0) > 0;
        break;
    }
    case SignIn::Refused: answered = true; break;
    case SignIn::Silent: break;
    }
    close(fd);
    return answered ? Answer::Answers : Answer::Silent;
}

struct Reply {
    bool came = false; // whole, by the deadline
    dbusmessage::Reply reply;
};

// Reads what the bus sends until the reply to call `serial`.
Reply replyTo(int fd, std::uint32_t serial, Clock::time_point deadline)
{
    std::string data;
    while (true) {
        const dbusmessage::Scan scan = dbusmessage::scanForReply(data, serial);
        if (scan.found == dbusmessage::Scan::Found::Reply)
            return {true, scan.reply};
        if (scan.found == dbusmessage::Scan::Found::Broken)
            return {};
        data.erase(0, scan.read);
        char part[4096];
        const ssize_t got = waitFor(fd, POLLIN, deadline) ? recv(fd, part, sizeof part, 0) : -1;
        if (got <= 0)
            return {};
        data.append(part, static_cast<std::size_t>(got));
    }
}

// The addresses of the accessibility bus that the session bus at `address` names, asked
// of org.a11y.Bus without starting it: empty where it names none (no one owns the name,
// or a transport this does not reach), nullopt where the bus or the owner of the name
// does not answer by `deadline`.
std::optional<std::string> accessibilityBus(std::string_view address, Clock::time_point deadline)
{
    const int fd = connected(address, deadline);
    if (fd < 0)
        return fd == -1 ? std::optional<std::string>(std::string()) : std::nullopt;
    std::optional<std::string> found;
    const SignIn in = signIn(fd, deadline);
    if (in == SignIn::Refused) {
        found = std::string();
    } else if (in == SignIn::In && sendAll(fd, dbusmessage::methodCall(2, "org.a11y.Bus", "/org/a11y/bus",
                                                                       "org.a11y.Bus", "GetAddress", true))) {
        const Reply reply = replyTo(fd, 2, deadline);
        if (reply.came)
            found = reply.reply.returned ? reply.reply.text : std::string();
    }
    close(fd);
    return found;
}

// The first of the addresses (";" between them) whose bus answers in time; those this
// cannot try are kept as they are, for D-Bus to reach. "disabled:" where none is left.
std::string answeringBus(const std::string &addresses, Clock::time_point deadline)
{
    std::string_view rest = addresses;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view address = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (address.empty())
            continue;
        const Answer answer = answers(address, deadline);
        if (answer == Answer::Answers)
            return std::string(address);
        if (answer == Answer::NotTried)
            return std::string(address) + (rest.empty() ? "" : ";") + std::string(rest);
    }
    return "disabled:";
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
    if (startsOne) {
        if (const std::string user = userBus(); !user.empty())
            kept += (kept.empty() ? "" : ";") + user;
    }
    const Clock::time_point deadline = Clock::now() + kBusAnswersWithin;
    std::string chosen = answeringBus(kept, deadline);
    // Qt joins the accessibility bus as the window shows, and waits for it as long as it
    // takes, the window frozen: the one named by AT_SPI_BUS_ADDRESS, else the one the
    // session bus names. One that does not answer in the same time is left out, and with
    // it, as no screen reader would reach the window there, the session bus.
    const char *named = std::getenv("AT_SPI_BUS_ADDRESS");
    if (named && *named && answeringBus(named, deadline) == "disabled:")
        unsetenv("AT_SPI_BUS_ADDRESS");
    if (chosen != "disabled:" && !std::getenv("AT_SPI_BUS_ADDRESS")) {
        const std::optional<std::string> accessibility =
            accessibilityBus(std::string_view(chosen).substr(0, chosen.find(';')), deadline);
        if (!accessibility ||
            (!accessibility->empty() && answeringBus(*accessibility, deadline) == "disabled:"))
            chosen = "disabled:";
    }
    if (!given || chosen != given)
        setenv("DBUS_SESSION_BUS_ADDRESS", chosen.c_str(), 1);
}
