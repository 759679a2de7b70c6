#include "marks.h"
#include "shadowed_layer.h"
#include "text_outline.h"

#include <QLinearGradient>

void paintSkypeLogo(QImage &image, qreal scale)
{
    const QPainterPath word = centredOn(
        textOutline(QStringLiteral("skype"), QStringLiteral("Liberation Sans"), 29.0, true), 60.0, 21.0);
    paintShadowedLayer(image, scale,
                       [&](QPainter &painter) {
                           QLinearGradient blue(QPointF(0.0, 2.0), QPointF(0.0, 28.0));
                           blue.setColorAt(0.0, QColor(0x3C, 0xC8, 0xF8));
                           blue.setColorAt(1.0, QColor(0x00, 0x9A, 0xDE));
                           painter.setPen(QPen(QColor(0x00, 0x86, 0xC6), 0.7));
                           painter.setBrush(blue);
                           painter.drawPath(word);
                       },
                       {1.2, {0.5, 1.0}, 0.35});
}
