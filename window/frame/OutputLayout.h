#pragma once

#include <QHash>

class QScreen;

// How the compositor counts a Wayland output in its layout. Most count the pixels a
// window's surface has (an output of 1366x768 at scale 2 is 683x384 there), and a window
// takes its own size in the layout. Some count the output's device pixels (GNOME's mutter
// unless it scales framebuffers: the same output is 1366x768 there) and draw a window of
// scale 2 twice its size in the layout. Qt takes the size the compositor gives for the
// output as the screen's either way.
namespace outputlayout
{

// For each of Qt's screens, the compositor's layout pixels that one pixel of a window's
// surface takes there: the output's scale where the layout counts its device pixels.
// Screens left out take 1, all of them off Wayland.
QHash<const QScreen *, int> layoutPixelsPerSurfacePixel();

} // namespace outputlayout
