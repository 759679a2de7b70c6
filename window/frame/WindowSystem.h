#pragma once

#include <QGuiApplication>

// Whether a Wayland compositor shows the windows. It then decides what a program decides
// elsewhere: where a window opens and goes (a program can neither place it nor put the
// pointer anywhere) and how opaque it is.
inline bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
