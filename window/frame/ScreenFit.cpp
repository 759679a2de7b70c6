#include "ScreenFit.h"

#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace screenfit
{

QPoint centredPlace(QSize size, QRect area)
{
    return {qMax(area.x(), area.x() + (area.width() - size.width()) / 2),
            qMax(area.y(), area.y() + (area.height() - size.height()) / 2)};
}

namespace
{

QPoint nearestIn(QRect area, QPoint point)
{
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
        if (!best || (candidate - at).manhattanLength() < (*best - at).manhattanLength())
            best = candidate;
    }
    return best ? *best - grip : topLeft;
}

bool titleBarReachable(QRect frame, int titleHeight, QRect own, const QList<QRect> &areas)
{
    const QRect titleBar(frame.topLeft(), QSize(qMin(frame.width(), own.width()), titleHeight));
    QRegion uncovered(titleBar);
    for (const QRect &area : areas)
        uncovered -= area;
    return uncovered.isEmpty();
}

QList<QRect> desktopAreas(const QWidget *window)
{
    QList<QRect> areas;
    if (const QScreen *screen = window->screen())
        for (const QScreen *sibling : screen->virtualSiblings())
            areas << sibling->availableGeometry();
    return areas;
}

QPoint toNativePixels(QPoint point, QPoint origin, qreal scale)
{
    return (point - origin) * scale + origin;
}

} // namespace screenfit
