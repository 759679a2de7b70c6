/*
 * Works out window positions and scales as plain arithmetic on points, sizes and rectangles. Only
 * desktopAreas() and fittingFactor() read a live window or screen; the other functions depend on
 * their arguments alone.
 */
#include "ScreenFit.h"

#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace screenfit
{

QPoint centredPlace(QSize size, QRect area)
{
    // On an area 1000 wide at x = 0, a window 800 wide goes to 100; one 1200 wide would go to -100
    // and is held at 0.
    return {qMax(area.x(), area.x() + (area.width() - size.width()) / 2),
            qMax(area.y(), area.y() + (area.height() - size.height()) / 2)};
}

namespace
{

QPoint nearestIn(QRect area, QPoint point)
{
    // right() and bottom() are the last pixels inside, so the result is contained in the area. An
    // empty area would turn the bounds around, so the caller skips those.
    return {qBound(area.left(), point.x(), area.right()), qBound(area.top(), point.y(), area.bottom())};
}

} // namespace

QPoint keepGripOnScreens(QPoint topLeft, QPoint grip, const QList<QRect> &areas)
{
    const QPoint at = topLeft + grip;
    std::optional<QPoint> best;
    for (const QRect &area : areas) {
        if (area.isEmpty())
            continue;
        if (area.contains(at))
            return topLeft;
        const QPoint candidate = nearestIn(area, at);
        // On equal distances the earlier area wins.
        if (!best || (candidate - at).manhattanLength() < (*best - at).manhattanLength())
            best = candidate;
    }
    return best ? *best - grip : topLeft;
}

bool titleBarReachable(QRect frame, int titleHeight, QRect own, const QList<QRect> &areas)
{
    const QRect titleBar(frame.topLeft(), QSize(qMin(frame.width(), own.width()), titleHeight));
    // Subtracting the areas one by one lets a title bar that spans two adjoining screens count as
    // covered, though neither holds it whole.
    QRegion uncovered(titleBar);
    for (const QRect &area : areas)
        uncovered -= area;
    return uncovered.isEmpty();
}

QList<QRect> desktopAreas(const QWidget *window)
{
    QList<QRect> areas;
    // virtualSiblings() includes the screen itself.
    if (const QScreen *screen = window->screen())
        for (const QScreen *sibling : screen->virtualSiblings())
            areas << sibling->availableGeometry();
    return areas;
}

QPoint toNativePixels(QPoint point, QPoint origin, qreal scale)
{
    // With origin (1920, 0) and scale 1.5, the point (2020, 100) is (100, 100) into the screen and
    // becomes (2070, 150).
    return (point - origin) * scale + origin;
}

qreal fittingRatio(QSize size, QSize area, qreal ratio)
{
    if (size.isEmpty() || (size.width() <= area.width() && size.height() <= area.height()) || ratio <= 1.0)
        return ratio;
    // A 1000 x 500 window on an 800 x 600 area at ratio 1.5 gives 799.5 * 1.5 / 1000 = 1.199
    // across and 1.7985 down; the smaller, rounded down to a whole percent, is 1.19.
    const qreal across = (area.width() - 0.5) * ratio / size.width();
    const qreal down = (area.height() - 0.5) * ratio / size.height();
    // The tiny addend keeps a whole percent that binary fractions cannot hold exactly.
    const qreal percent = std::floor(std::min(across, down) * 100 + 1e-9) / 100;
    return std::clamp(percent, qreal(1), ratio);
}

qreal fittingFactor(const QWidget *window, const QScreen *screen)
{
    if (!screen)
        return 1;
    const qreal ratio = screen->devicePixelRatio();
    // Divided by the screen's ratio to give a relative factor: 1.19 at a ratio of 1.5 is about
    // 0.79.
    return fittingRatio(window->size(), screen->availableGeometry().size(), ratio) / ratio;
}

} // namespace screenfit
