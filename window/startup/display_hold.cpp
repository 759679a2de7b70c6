#include "display_hold.h"

#include <QGuiApplication>

#if defined(__unix__)
#include <xcb/xcb.h>
#endif

DisplayHold::DisplayHold()
{
#if defined(__unix__)
    // The same display Qt's X platform connects to: the launcher passes it no -display.
    if (QGuiApplication::platformName() == u"xcb")
        connection_ = xcb_connect(nullptr, nullptr);
#endif
}

DisplayHold::~DisplayHold()
{
#if defined(__unix__)
    if (connection_)
        xcb_disconnect(static_cast<xcb_connection_t *>(connection_));
#endif
}
