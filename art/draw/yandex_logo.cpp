#include "marks.h"
#include "shadowed_layer.h"
#include "text_outline.h"

#include <QLinearGradient>
#include <QRadialGradient>

void paintYandexLogo(QImage &image, qreal scale)
{
    const QPointF centre(40.0, 39.0);
    constexpr double radius = 35.0;
    const QPainterPath letter = centredOn(
        textOutline(QStringLiteral("Я"), QStringLiteral("Liberation Sans"), 56.0, true), 40.0, 59.0);
    paintShadowedLayer(image, scale,
                       [&](QPainter &painter) {
                           // A white ball, lit from the upper left.
                           QRadialGradient ball(centre, radius, centre - QPointF(11.0, 13.0));
                           ball.setColorAt(0.0, Qt::white);
                           ball.setColorAt(0.55, QColor(0xF6, 0xF6, 0xF6));
                           ball.setColorAt(0.9, QColor(0xD9, 0xD9, 0xDC));
                           ball.setColorAt(1.0, QColor(0xBE, 0xBE, 0xC4));
                           painter.setPen(QPen(QColor(0xA8, 0xA8, 0xB0), 0.9));
                           painter.setBrush(ball);
                           painter.drawEllipse(centre, radius, radius);
                           QLinearGradient red(letter.boundingRect().topLeft(),
                                               letter.boundingRect().bottomLeft());
                           red.setColorAt(0.0, QColor(0xF5, 0x3A, 0x2A));
                           red.setColorAt(1.0, QColor(0xC8, 0x10, 0x08));
                           painter.setPen(QPen(QColor(0x9A, 0x0A, 0x04), 0.7));
                           painter.setBrush(red);
                           painter.drawPath(letter);
                       },
                       {2.2, {0.0, 1.8}, 0.35});
}
