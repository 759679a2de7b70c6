#include "marks.h"
#include "shadowed_layer.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace
{

constexpr double kPi = 3.14159265358979323846;
const QPointF kCentre(40.0, 39.0);
constexpr double kOuter = 36.0;
constexpr double kInner = 16.5;

QPointF onCircle(double radius, double degrees)
{
    // Degrees counter-clockwise from three o'clock, as on paper; screen y grows downwards.
    const double a = degrees * kPi / 180.0;
    return kCentre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

// One of the three coloured segments. Each border runs from the inner circle along its
// tangent to the rim, which gives the logo its turning look.
QPainterPath segment(double fromTangent, double toTangent)
{
    const double reach = std::atan(std::sqrt(kOuter * kOuter - kInner * kInner) / kInner) * 180.0 / kPi;
    const QRectF rim(kCentre - QPointF(kOuter, kOuter), QSizeF(2 * kOuter, 2 * kOuter));
    QPainterPath path;
    path.moveTo(kCentre);
    path.lineTo(onCircle(kInner, fromTangent));
    path.lineTo(onCircle(kOuter, fromTangent - reach));
    path.arcTo(rim, fromTangent - reach, 120.0);
    path.lineTo(onCircle(kInner, toTangent));
    path.closeSubpath();
    return path;
}

void paintSegment(QPainter &painter, const QPainterPath &path, QColor light, QColor dark)
{
    QRadialGradient fill(kCentre, kOuter);
    fill.setColorAt(0.4, light);
    fill.setColorAt(1.0, dark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace

void paintChromeLogo(QImage &image, qreal scale)
{
    paintShadowedLayer(
        image, scale,
        [](QPainter &painter) {
            paintSegment(painter, segment(90.0, 210.0), QColor(0xE8, 0x4B, 0x3C), QColor(0xC5, 0x32, 0x26));
            paintSegment(painter, segment(-30.0, 90.0), QColor(0xFB, 0xCD, 0x2A), QColor(0xEE, 0xA8, 0x0C));
            paintSegment(painter, segment(210.0, 330.0), QColor(0x2F, 0xA8, 0x5A), QColor(0x15, 0x86, 0x40));
            painter.setBrush(Qt::white);
            painter.drawEllipse(kCentre, kInner, kInner);
            QRadialGradient blue(kCentre - QPointF(3.0, 4.0), 14.0);
            blue.setColorAt(0.0, QColor(0x7F, 0xB4, 0xFA));
            blue.setColorAt(1.0, QColor(0x23, 0x6C, 0xDD));
            painter.setPen(QPen(QColor(0x1C, 0x5C, 0xC0), 0.8));
            painter.setBrush(blue);
            painter.drawEllipse(kCentre, kInner * 0.78, kInner * 0.78);
            painter.setPen(QPen(QColor(0, 0, 0, 50), 0.8));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(kCentre, kOuter - 0.4, kOuter - 0.4);
        },
        {2.2, {0.0, 1.8}, 0.35});
}
