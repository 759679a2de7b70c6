#pragma once

// A private X server (Xvfb on a display it picks itself) and the stock X tools that look
// at it and act on it from outside, as a user would: xdotool, xwininfo, xprop, import.

#include "testing/process.h"

#include <chrono>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e
{

using namespace support;

struct Point {
    int x = 0;
    int y = 0;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Point centre() const { return {x + width / 2, y + height / 2}; }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;          // 3 bytes a pixel, rows top to bottom
    std::uint32_t pixel(int x, int y) const; // 0xRRGGBB
    // The share of pixels (0..1) that differ from `other`, of the same size.
    double differenceFrom(const Image &other) const;
};

// Pictures taken until two in a row are the same (at most 3 s), so that no fade or
// half-drawn frame is compared; the last one when the screen never settles.
Image captureUntilStill(const std::function<Image()> &capture);

// A picture file, read through ImageMagick.
Image readImage(const std::filesystem::path &file);
// The number of pixels that differ between two pictures of the same size.
std::size_t differingPixels(const Image &a, const Image &b);

// One monitor of an X screen that has several (a RandR output), in pixels.
struct Monitor {
    int width = 0;
    int height = 0;
};

class Xvfb
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // Resizable, the display is Xephyr's, shown on an Xvfb of its own: Debian 12's Xvfb
    // cannot change its screen's size, Xephyr can (`xrandr -s 800x600`).
    explicit Xvfb(const std::filesystem::path &log, int width = kWidth, int height = kHeight,
                  bool resizable = false);
    // One screen of `monitors` side by side from (0, 0), `primary` the one programs open
    // on. Xvfb and Xephyr have one output; this is Xorg with its dummy driver, its
    // configuration and log in `folder`. Where we are root it runs as nobody: an X server
    // run by root takes a console for itself, one run by anyone else needs none.
    Xvfb(const std::filesystem::path &folder, const std::vector<Monitor> &monitors, int primary);
    ~Xvfb();
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;
    const std::string &display() const { return display_; }
    pid_t pid() const { return server_.pid(); }
    // The server's processes: Xvfb, and Xephyr where resizable; or Xorg.
    std::vector<pid_t> pids() const;

private:
    Child server_;
    Child nested_;
    std::string display_;
};

class XTools
{
public:
    explicit XTools(std::string display) : display_(std::move(display)) {}

    // Runs an X tool against our display; throws when it fails.
    std::string tool(const std::vector<std::string> &argv, std::chrono::milliseconds timeout = 15s) const;

    // Ids of the root's children that are mapped and viewable, in stacking order.
    std::vector<std::string> viewableTopLevels() const;
    // Absolute position and size of a window, as the server knows them.
    Rect windowRect(const std::string &id) const;
    // xprop's line for one property of a window ("NAME(TYPE) = value"), or "" if unset.
    std::string property(const std::string &id, const std::string &name) const;

    void moveMouse(Point at) const;
    void click(Point at) const;
    void clickRepeatedly(Point at, int count, int delayMs) const;
    // A double-click at `at`, both clicks in one xdotool run; how long that run took,
    // start-up and all. It ends with a round trip to the server, so both presses were
    // stamped by the server within that time.
    std::chrono::milliseconds doubleClick(Point at) const;
    // Turns the wheel at `at` by `notches`: towards the user where positive, as a
    // downward scroll, away where negative.
    void scroll(Point at, int notches) const;
    // Key names as xdotool takes them, separated by blanks: "Tab Up", "End".
    void key(const std::string &keys) const;
    // Holds one key down until keyUp; the server repeats it meanwhile as for a user.
    void keyDown(const std::string &key) const;
    void keyUp(const std::string &key) const;
    // The window that has the keyboard focus.
    std::string focusedWindow() const;

    Image capture(Rect area) const;
    void savePng(Rect area, const std::filesystem::path &file) const;
    // Waits until two captures 100 ms apart agree (hover fades, repaints), at most 3 s.
    Image captureSettled(Rect area) const;
    // Waits until a capture shows `fact`, then until it settles. What an action draws
    // comes when the window gets to it: on a busy machine, two captures may agree long
    // before it has drawn anything. Where `fact` never shows, the last settled capture.
    Image captureWhen(Rect area, const std::function<bool(const Image &)> &fact) const;

    const std::string &display() const { return display_; }

private:
    std::string display_;
};

// Every key press the X server hands `window` from now on, whoever else takes it, as
// xev (selecting them beside the window's own client) writes them down. Key releases
// are not counted: X's own auto-repeat sends one between repeated presses.
class KeyPressLog
{
public:
    // Ready once a key the window ignores (Shift) has been seen, or throws.
    KeyPressLog(const XTools &x, const std::string &window, const std::filesystem::path &file);
    // The presses of the key named as xev names it ("Return", "KP_Enter").
    int presses(const std::string &key) const;

private:
    std::filesystem::path file_;
    Child xev_;
};

} // namespace e2e
