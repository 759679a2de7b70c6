#include "pixels.h"

#include <QPainter>

namespace pixels
{

Backdrop::Backdrop(QColor colour, QSize size) : colour_(colour)
{
    resize(size);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), colour_);
}

QImage grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

QRect inkWhere(const QImage &image, const std::function<bool(QRgb)> &match, QRect area)
{
    if (area.isNull())
        area = image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(at(image, x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QRect ink(const QImage &image, QRgb background, QRect area)
{
    return inkWhere(
        image, [background](QRgb rgb) { return rgb != (background & 0xFFFFFF); }, area);
}

QList<QPair<int, int>> inkBands(const QImage &image, QRgb background, QRect area)
{
    if (area.isNull())
        area = image.rect();
    QList<QPair<int, int>> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool rowHasInk = !ink(image, background, QRect(area.left(), y, area.width(), 1)).isNull();
        if (rowHasInk && !inBand)
            bands.append({y, y});
        if (rowHasInk)
            bands.last().second = y;
        inBand = rowHasInk;
    }
    return bands;
}

} // namespace pixels
