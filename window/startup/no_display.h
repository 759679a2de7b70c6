#pragma once

// Qt ends a program that reaches no window system (no X display set, a display with
// no server, no usable platform plugin, a platform with no screen) with a few lines of
// its own and abort(), which leaves a core. Held while the application object is made,
// this guard says instead in one line which display or platform could not be reached
// and ends the program with status 1. Whatever else Qt reports meanwhile is held and
// passed on once the window system is there. Released, it goes on watching: a
// connection to the X display or the Wayland compositor that breaks while the window
// shows ends the program the same way, with its own line. What the user set (the
// display's name) is shown with its control characters escaped; Qt's own messages are
// written as single lines (message_line.h).
class NoDisplayGuard
{
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard &) = delete;
    NoDisplayGuard &operator=(const NoDisplayGuard &) = delete;

    // The application object stands: messages flow as usual from here on, but for the
    // X connection's end.
    void release();

private:
    bool held_ = true;
};
