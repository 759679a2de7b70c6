#pragma once

// A connection of our own to the X display, held while the application object is made
// again. An X server whose last client leaves resets itself and, while it does, drops
// whoever connects (a server started with no window manager, as in a kiosk): the new
// application object would find no display. Does nothing off X.
class DisplayHold
{
public:
    DisplayHold();
    ~DisplayHold();
    DisplayHold(const DisplayHold &) = delete;
    DisplayHold &operator=(const DisplayHold &) = delete;

private:
    void *connection_ = nullptr;
};
