#include "rfb_client.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace e2e
{
namespace
{

constexpr std::uint8_t kSecurityNone = 1;
constexpr std::uint8_t kKeyEvent = 4;
constexpr std::uint8_t kPointerEvent = 5;
constexpr int kReplyTimeoutMs = 10000;

void put16(std::vector<std::uint8_t> &bytes, int value)
{
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
}

void put32(std::vector<std::uint8_t> &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
}

std::uint32_t get32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return (std::uint32_t(bytes.at(at)) << 24) | (std::uint32_t(bytes.at(at + 1)) << 16) |
           (std::uint32_t(bytes.at(at + 2)) << 8) | bytes.at(at + 3);
}

} // namespace

RfbClient::RfbClient(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    path.copy(address.sun_path, path.size());
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    if (::connect(socket_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const std::string why = std::strerror(errno);
        ::close(socket_);
        throw std::runtime_error("connect to " + path + ": " + why);
    }
    try {
        const std::vector<std::uint8_t> version = receive(12);
        if (std::string(version.begin(), version.begin() + 4) != "RFB ")
            throw std::runtime_error("not a VNC server");
        const std::string ours = "RFB 003.008\n";
        send({ours.begin(), ours.end()});

        const std::uint8_t offered = receive(1).at(0);
        if (offered == 0) {
            const std::uint32_t length = get32(receive(4), 0);
            const std::vector<std::uint8_t> reason = receive(length);
            throw std::runtime_error("the server refused: " + std::string(reason.begin(), reason.end()));
        }
        bool none = false;
        for (std::uint8_t type : receive(offered))
            none = none || type == kSecurityNone;
        if (!none)
            throw std::runtime_error("the server asks for authentication");
        send({kSecurityNone});
        if (get32(receive(4), 0) != 0)
            throw std::runtime_error("the server failed the handshake");

        send({1}); // shared: other clients may stay
        const std::vector<std::uint8_t> init = receive(24);
        width_ = (init[0] << 8) | init[1];
        height_ = (init[2] << 8) | init[3];
        receive(get32(init, 20)); // the desktop's name
    } catch (...) {
        ::close(socket_);
        throw;
    }
}

RfbClient::~RfbClient()
{
    ::close(socket_);
}

void RfbClient::send(const std::vector<std::uint8_t> &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t done = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            throw std::runtime_error("VNC server gone: " + std::string(std::strerror(errno)));
        sent += static_cast<std::size_t>(done);
    }
}

std::vector<std::uint8_t> RfbClient::receive(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, kReplyTimeoutMs) <= 0)
            throw std::runtime_error("the VNC server did not answer");
        const ssize_t done = ::recv(socket_, bytes.data() + got, count - got, 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            throw std::runtime_error("the VNC server closed the connection");
        got += static_cast<std::size_t>(done);
    }
    return bytes;
}

void RfbClient::pointer(int x, int y, std::uint8_t buttons)
{
    std::vector<std::uint8_t> event{kPointerEvent, buttons};
    put16(event, x);
    put16(event, y);
    send(event);
    x_ = x;
    y_ = y;
}

void RfbClient::key(std::uint32_t keysym, bool down)
{
    std::vector<std::uint8_t> event{kKeyEvent, static_cast<std::uint8_t>(down ? 1 : 0), 0, 0};
    put32(event, keysym);
    send(event);
}

void RfbClient::click(int x, int y, Button button)
{
    pointer(x, y);
    pointer(x, y, button);
    pointer(x, y);
}

void RfbClient::chord(const std::vector<std::uint32_t> &keys)
{
    for (std::uint32_t keysym : keys)
        key(keysym, true);
    for (auto keysym = keys.rbegin(); keys.rend() != keysym; ++keysym)
        key(*keysym, false);
}

} // namespace e2e
