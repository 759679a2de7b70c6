#include "marks.h"
#include "shadowed_layer.h"
#include "text_outline.h"

#include <QLinearGradient>

namespace
{

const QString kSans = QStringLiteral("Liberation Sans");

// A line of the logo: gradient letters inside a light rim.
void paintLogoLine(QPainter &painter, const QPainterPath &letters, QColor top, QColor bottom)
{
    const QRectF box = letters.boundingRect();
    painter.setPen(QPen(QColor(0xF4, 0xF8, 0xFC), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xF4, 0xF8, 0xFC));
    painter.drawPath(letters);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.setPen(QPen(bottom.darker(130), 0.8));
    painter.setBrush(fill);
    painter.drawPath(letters);
    // A gloss over the upper half of the letters.
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawPath(letters);
}

void paintOrnament(QPainter &painter)
{
    // Dots growing towards a rule that leads the eye into the lower line.
    const QColor blue(0x1E, 0x6F, 0xC8);
    const QColor orange(0xF2, 0x7A, 0x12);
    painter.setPen(QPen(QColor(0xF4, 0xF8, 0xFC), 2.0));
    painter.setBrush(blue);
    painter.drawEllipse(QPointF(12.0, 83.0), 3.2, 3.2);
    painter.drawEllipse(QPointF(23.0, 83.0), 4.2, 4.2);
    painter.setBrush(orange);
    painter.drawEllipse(QPointF(36.0, 83.0), 5.2, 5.2);
    QLinearGradient rule(QPointF(44.0, 0.0), QPointF(96.0, 0.0));
    rule.setColorAt(0.0, orange);
    rule.setColorAt(1.0, blue);
    painter.setBrush(rule);
    painter.drawRoundedRect(QRectF(44.0, 80.5, 50.0, 5.0), 2.5, 2.5);
}

} // namespace

void paintServiceLogo(QImage &image, qreal scale)
{
    // The page hides the top 13 rows: only the rim of the upper line may reach into them.
    const QPainterPath upper = textOutline(QStringLiteral("ZUM"), kSans, 62.0, true, true);
    const QPainterPath lower = textOutline(QStringLiteral("TRIX"), kSans, 54.0, true, true);
    const QPainterPath upperPlaced =
        upper.translated(40.0 - upper.boundingRect().left(), 14.0 - upper.boundingRect().top());
    const QPainterPath lowerPlaced =
        lower.translated(100.0 - lower.boundingRect().left(), 64.0 - lower.boundingRect().top());
    paintShadowedLayer(
        image, scale,
        [&](QPainter &painter) {
            paintOrnament(painter);
            paintLogoLine(painter, upperPlaced, QColor(0x4F, 0xA8, 0xF0), QColor(0x12, 0x52, 0xA8));
            paintLogoLine(painter, lowerPlaced, QColor(0xFF, 0xB8, 0x45), QColor(0xE8, 0x5E, 0x08));
        },
        {2.6, {2.5, 3.0}, 0.45});
}
