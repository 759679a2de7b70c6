#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where the frame may stand on the desktop, in global coordinates: the areas are the
// screens' available geometries (the desktop less its panels).
namespace screenfit
{

// The top-left corner of a window of `size` opened on `area`: centred, and where the
// window is larger than the area, its top-left corner in the area, so that the title
// bar's icon, the start of its caption and its close button stay reachable in that order.
QPoint centredPlace(QSize size, QRect area);

// `topLeft` moved as little as it takes for `grip`, a point of the window in its own
// coordinates, to lie on one of `areas`, as Windows keeps the point of the title bar it
// moves the window by on a screen. Unchanged where it already does, or without areas.
QPoint keepGripOnScreens(QPoint topLeft, QPoint grip, const QList<QRect> &areas);

// Whether the part of the title bar that centredPlace() puts on `own` (the whole title
// bar, `titleHeight` high, of a window at `frame`; where the window is wider than `own`,
// its first `own.width()` pixels) still lies wholly on `areas`, after the screens changed.
bool titleBarReachable(QRect frame, int titleHeight, QRect own, const QList<QRect> &areas);

// The available areas of every screen of the desktop the window is on.
QList<QRect> desktopAreas(const QWidget *window);

// A point in Qt's coordinates as the system counts it, in device pixels, on the screen of
// `origin` (its top-left corner, the same in both) and `scale`: as Qt maps it itself.
// Scaled alone, a point of a screen that is not at (0, 0) would land far from it.
QPoint toNativePixels(QPoint point, QPoint origin, qreal scale);

// The device pixels per pixel at which a window of `size` opens on an area of `area`
// (both in pixels of a screen of `ratio` device pixels each): the screen's own where the
// window fits, else the largest whole percent at which it does, but never below 100 %,
// nor above the screen's own. The area's pixels are taken as Qt's rounding of the
// screen's device pixels may have left them, half a pixel larger than they are.
qreal fittingRatio(QSize size, QSize area, qreal ratio);

// The factor the scale of the whole program must be multiplied by for `window` to fit
// the available area of `screen`, as fittingRatio has it: 1 where it fits as it is.
qreal fittingFactor(const QWidget *window, const QScreen *screen);

} // namespace screenfit
