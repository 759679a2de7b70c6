#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>

#include <functional>

// A drop shadow in logical pixels.
struct DropShadow {
    double radius;
    QPointF offset;
    double opacity;
};

// Runs `paint` on a fresh transparent layer (its painter already scaled to logical
// pixels and antialiased), then lays the layer, on its own soft shadow, over `image`.
void paintShadowedLayer(QImage &image, qreal scale, const std::function<void(QPainter &)> &paint,
                        const DropShadow &shadow);
