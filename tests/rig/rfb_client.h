#pragma once

// A VNC client of the least kind: it opens a session without authentication and sends
// pointer and key events, as a person at the remote screen would, and never asks for the
// screen's contents. Enough to drive a Wayland compositor through wayvnc, where no tool
// may put input into another program's windows.

#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{

class RfbClient
{
public:
    // X keysyms, which the protocol's key events carry.
    enum Key : std::uint32_t {
        Space = 0x0020,
        Return = 0xff0d,
        Escape = 0xff1b,
        Left = 0xff51,
        Up = 0xff52,
        Right = 0xff53,
        Down = 0xff54,
        F4 = 0xffc1,
        AltLeft = 0xffe9,
    };
    enum Button : std::uint8_t { LeftButton = 1, RightButton = 4 };

    // Connects to the server's socket at `path` and shakes hands (protocol 3.8, security
    // type None); throws with what the server said when it will not.
    explicit RfbClient(const std::string &path);
    ~RfbClient();
    RfbClient(const RfbClient &) = delete;
    RfbClient &operator=(const RfbClient &) = delete;

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // The pointer at (x, y) with `buttons` held (a mask of Button).
    void pointer(int x, int y, std::uint8_t buttons = 0);
    void key(std::uint32_t keysym, bool down);

    void click(int x, int y, Button button = LeftButton);
    // Presses the keys in order and lets go of them the other way round: {AltLeft, F4}.
    void chord(const std::vector<std::uint32_t> &keys);

private:
    void send(const std::vector<std::uint8_t> &bytes);
    std::vector<std::uint8_t> receive(std::size_t count);

    int socket_ = -1;
    int width_ = 0;
    int height_ = 0;
    int x_ = 0; // where the pointer is, for a click that only changes buttons
    int y_ = 0;
};

} // namespace e2e
