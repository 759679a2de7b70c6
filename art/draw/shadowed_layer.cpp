#include "shadowed_layer.h"

#include "soft_shadow.h"

#include <cmath>

void paintShadowedLayer(QImage &image, qreal scale, const std::function<void(QPainter &)> &paint,
                        const DropShadow &shadow)
{
    QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        paint(painter);
    }
    const QPoint offset(static_cast<int>(std::lround(shadow.offset.x() * scale)),
                        static_cast<int>(std::lround(shadow.offset.y() * scale)));
    QImage result = softShadow(layer, shadow.radius * scale, offset, shadow.opacity);
    paintOver(result, layer);
    paintOver(image, result);
}
