#include "marks.h"
#include "shadowed_layer.h"
#include "text_outline.h"

namespace
{

const QString kSerif = QStringLiteral("Liberation Serif");

// Type size that keeps the text within `width`, never above `preferred`.
double sizeToFit(const QString &text, double preferred, double width)
{
    const double natural = textOutline(text, kSerif, preferred, false).boundingRect().width();
    return natural <= width ? preferred : preferred * width / natural;
}

} // namespace

void paintEditionBadge(QImage &image, qreal scale)
{
    // Both lines stay in the top 40 rows: the group box that holds the badge cuts off the rest.
    const QString edition = QStringLiteral("Бесплатная");
    const QString version = QStringLiteral("1.2");
    const double size = sizeToFit(edition, 19.0, 94.0);
    const QPainterPath lines = centredOn(textOutline(edition, kSerif, size, false), 50.0, 16.0) +
                               centredOn(textOutline(version, kSerif, size, false), 50.0, 35.0);
    paintShadowedLayer(image, scale,
                       [&](QPainter &painter) {
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(Qt::black);
                           painter.drawPath(lines);
                       },
                       {1.6, {1.0, 1.5}, 0.6});
}

void paintNotAvailableBadge(QImage &image, qreal scale)
{
    // Its control is 118 pixels wide: centre on that, not on the picture's 120.
    const QString text = QStringLiteral("Не доступно");
    const double size = sizeToFit(text, 20.0, 110.0);
    const QPainterPath line = centredOn(textOutline(text, kSerif, size, false), 59.0, 19.0);
    paintShadowedLayer(image, scale,
                       [&](QPainter &painter) {
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(QColor(0x9E, 0x0B, 0x0B));
                           painter.drawPath(line);
                       },
                       {1.6, {1.0, 1.5}, 0.6});
}
