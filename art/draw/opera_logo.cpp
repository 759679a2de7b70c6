#include "marks.h"
#include "shadowed_layer.h"

#include <QLinearGradient>
#include <QPainterPath>

void paintOperaLogo(QImage &image, qreal scale)
{
    // The letter O as a polished silver ring, thick at the sides and thin at top and bottom.
    const QPointF centre(40.0, 39.0);
    QPainterPath ring;
    ring.addEllipse(centre, 29.0, 35.0);
    ring.addEllipse(centre, 12.5, 27.5);
    paintShadowedLayer(image, scale,
                       [&](QPainter &painter) {
                           QLinearGradient silver(QPointF(0.0, 4.0), QPointF(0.0, 74.0));
                           silver.setColorAt(0.0, QColor(0xFC, 0xFC, 0xFC));
                           silver.setColorAt(0.3, QColor(0xD8, 0xDA, 0xDE));
                           silver.setColorAt(0.52, QColor(0x96, 0x99, 0xA0));
                           silver.setColorAt(0.7, QColor(0xC9, 0xCC, 0xD2));
                           silver.setColorAt(1.0, QColor(0x8A, 0x8D, 0x94));
                           painter.setPen(QPen(QColor(0x5E, 0x61, 0x68), 1.0));
                           painter.setBrush(silver);
                           painter.drawPath(ring);
                           // The inner wall catches the light the other way round.
                           QLinearGradient wall(QPointF(0.0, 11.5), QPointF(0.0, 66.5));
                           wall.setColorAt(0.0, QColor(0x70, 0x73, 0x7A));
                           wall.setColorAt(0.5, QColor(0xE8, 0xEA, 0xEE));
                           wall.setColorAt(1.0, QColor(0xA0, 0xA3, 0xAA));
                           painter.setPen(QPen(wall, 2.2));
                           painter.setBrush(Qt::NoBrush);
                           painter.drawEllipse(centre, 13.6, 28.6);
                           // A highlight along the upper left of the rim.
                           painter.setPen(QPen(QColor(255, 255, 255, 200), 2.0, Qt::SolidLine, Qt::RoundCap));
                           painter.drawArc(QRectF(centre - QPointF(26.0, 32.0), QSizeF(52.0, 64.0)), 100 * 16,
                                           60 * 16);
                       },
                       {2.2, {0.0, 1.8}, 0.4});
}
