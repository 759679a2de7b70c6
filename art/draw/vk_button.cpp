#include "marks.h"
#include "text_outline.h"

#include <QLinearGradient>
#include <QPainter>

void paintVkButton(QImage &image, qreal scale)
{
    const QPainterPath lettering = centredOn(
        textOutline(QStringLiteral("ВКонтакте"), QStringLiteral("Liberation Sans"), 17.0, true), 60.0, 20.5);
    // The bar fills the picture: no room for a shadow, only the rounded corners stay clear.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    QLinearGradient bar(QPointF(0.0, 0.0), QPointF(0.0, 30.0));
    bar.setColorAt(0.0, QColor(0x6A, 0x8F, 0xBE));
    bar.setColorAt(1.0, QColor(0x45, 0x68, 0x9A));
    painter.setPen(QPen(QColor(0x3A, 0x5A, 0x88), 1.0));
    painter.setBrush(bar);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 119.0, 29.0), 4.0, 4.0);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    painter.drawLine(QPointF(4.0, 1.5), QPointF(116.0, 1.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(lettering);
}
