#pragma once

#include <QString>

#include <optional>

// The window system the windows show on, as every decision that depends on it reads it:
// Qt's platform name, unless a test on the offscreen platform poses as another window
// system to take that one's branches (what a compositor refuses, for one).
QString windowSystem();
// std::nullopt: Qt's own platform again.
void poseAsWindowSystem(std::optional<QString> platform);

// Whether a Wayland compositor shows the windows. It then decides what a program decides
// elsewhere: where a window opens and goes (a program can neither place it nor put the
// pointer anywhere) and how opaque it is.
inline bool onWayland()
{
    return windowSystem().startsWith(QLatin1String("wayland"));
}
