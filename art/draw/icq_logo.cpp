#include "marks.h"
#include "shadowed_layer.h"
#include "text_outline.h"

#include <QPainterPath>
#include <QRadialGradient>

void paintIcqLogo(QImage &image, qreal scale)
{
    const QPointF heart(15.0, 15.0);
    constexpr int kPetals = 8;
    constexpr int kRedPetal = 1; // one petal, upper right, is the red one
    const QPainterPath word =
        textOutline(QStringLiteral("ICQ"), QStringLiteral("Liberation Sans"), 22.0, true)
            .translated(34.0, 23.0);
    paintShadowedLayer(
        image, scale,
        [&](QPainter &painter) {
            for (int petal = 0; petal < kPetals; ++petal) {
                const bool red = petal == kRedPetal;
                painter.save();
                painter.translate(heart);
                painter.rotate(-90.0 + 360.0 / kPetals * petal);
                QRadialGradient fill(QPointF(8.5, 0.0), 6.0);
                fill.setColorAt(0.0, red ? QColor(0xFF, 0x6A, 0x55) : QColor(0x8E, 0xDB, 0x5E));
                fill.setColorAt(1.0, red ? QColor(0xD2, 0x22, 0x16) : QColor(0x3C, 0xA0, 0x2A));
                painter.setPen(QPen(red ? QColor(0x9A, 0x14, 0x0C) : QColor(0x2A, 0x76, 0x1C), 0.7));
                painter.setBrush(fill);
                painter.drawEllipse(QPointF(8.6, 0.0), 5.6, 3.9);
                painter.restore();
            }
            QRadialGradient centre(heart - QPointF(1.2, 1.2), 5.0);
            centre.setColorAt(0.0, QColor(0xFF, 0xF2, 0x7A));
            centre.setColorAt(1.0, QColor(0xF2, 0xB8, 0x10));
            painter.setPen(QPen(QColor(0xB8, 0x86, 0x08), 0.7));
            painter.setBrush(centre);
            painter.drawEllipse(heart, 4.4, 4.4);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x3A, 0x3F, 0x44));
            painter.drawPath(word);
        },
        {1.2, {0.5, 1.0}, 0.3});
}
