#include "plank_lettering.h"

#include "jitter.h"
#include "plank_glyphs.h"
#include "soft_shadow.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double kLetterGap = 0.9;
constexpr double kPi = 3.14159265358979323846;

// One board in letter units, with its own small irregularities.
struct Plank {
    QPointF from;
    QPointF to;
    double halfWidth;
    double fromCut; // slant of the saw cut at each end, as a fraction of the half width
    double toCut;
    std::uint32_t seed;

    QPointF along() const
    {
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        return d / length;
    }
    QPointF across() const { return QPointF(-along().y(), along().x()); }
    QPolygonF outline() const
    {
        const QPointF d = along() * halfWidth;
        const QPointF n = across() * halfWidth;
        return QPolygonF(
            {from + n + d * fromCut, to + n + d * toCut, to - n - d * toCut, from - n - d * fromCut});
    }
};

Plank cutPlank(const PlankStroke &stroke, QPointF origin, std::uint32_t seed)
{
    Jitter jitter(seed);
    Plank plank{stroke.from + origin, stroke.to + origin, 0.0, 0.0, 0.0, seed};
    // A board is never quite straight on the wall: turn it a little about its middle.
    const QPointF middle = (plank.from + plank.to) / 2.0;
    const double turn = jitter.between(-1.3, 1.3) * kPi / 180.0;
    const QTransform twist = QTransform()
                                 .translate(middle.x(), middle.y())
                                 .rotateRadians(turn)
                                 .translate(-middle.x(), -middle.y());
    plank.from = twist.map(plank.from);
    plank.to = twist.map(plank.to);
    const QPointF d = plank.along();
    plank.from -= d * jitter.between(0.0, 0.25);
    plank.to += d * jitter.between(0.0, 0.25);
    plank.halfWidth = kPlankWidth / 2.0 * jitter.between(0.93, 1.07);
    plank.fromCut = jitter.between(-0.18, 0.18);
    plank.toCut = jitter.between(-0.18, 0.18);
    return plank;
}

std::vector<Plank> layOut(QStringView word)
{
    std::vector<Plank> planks;
    double pen = 0.0;
    std::uint32_t letterIndex = 0;
    for (const QChar letter : word) {
        ++letterIndex;
        const PlankGlyph *glyph = plankGlyph(letter);
        if (!glyph) {
            pen += 5.0;
            continue;
        }
        std::uint32_t strokeIndex = 0;
        for (const PlankStroke &stroke : glyph->strokes) {
            // Seeded by letter and board, so a letter keeps its boards in every word.
            const std::uint32_t seed = static_cast<std::uint32_t>(glyph->letter) * 131u + strokeIndex * 17u +
                                       (letterIndex % 2u) * 7919u;
            planks.push_back(cutPlank(stroke, QPointF(pen, 0.0), seed));
            ++strokeIndex;
        }
        pen += glyph->advance + kLetterGap;
    }
    return planks;
}

QRectF boundsOf(const std::vector<Plank> &planks)
{
    QRectF bounds;
    for (const Plank &plank : planks)
        bounds = bounds.united(plank.outline().boundingRect());
    return bounds;
}

// Letter units to device pixels, honouring the box, the stretch allowance and the alignment.
QTransform fitTransform(const QRectF &bounds, const PlankFit &fit, qreal scale)
{
    const double sx = std::min(fit.box.width() / bounds.width(), fit.box.height() / bounds.height());
    const double sy = std::max(sx, std::min(fit.box.height() / bounds.height(), sx * fit.maxStretch));
    const double width = bounds.width() * sx;
    const double height = bounds.height() * sy;
    double left = fit.box.left() + (fit.box.width() - width) / 2.0;
    if (fit.alignment & Qt::AlignLeft)
        left = fit.box.left();
    else if (fit.alignment & Qt::AlignRight)
        left = fit.box.right() - width;
    double top = fit.box.top() + (fit.box.height() - height) / 2.0;
    if (fit.alignment & Qt::AlignTop)
        top = fit.box.top();
    else if (fit.alignment & Qt::AlignBottom)
        top = fit.box.bottom() - height;
    return QTransform::fromTranslate(-bounds.left(), -bounds.top()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(left, top) * QTransform::fromScale(scale, scale);
}

// Sizes of the drawing's lines in device pixels, from the width of one board.
struct Pens {
    double board;
    double outline;
    double grain;
    double nail;
    bool showGrain;
    bool showNails;
};

Pens pensFor(double boardPixels)
{
    return Pens{boardPixels,
                std::clamp(boardPixels * 0.09, 1.1, 3.0),
                std::clamp(boardPixels * 0.05, 0.55, 1.6),
                std::clamp(boardPixels * 0.1, 0.8, 3.2),
                boardPixels >= 4.5,
                boardPixels >= 4.0};
}

void paintGrain(QPainter &painter, const Plank &plank, const QTransform &toDevice, const Pens &pens)
{
    Jitter jitter(plank.seed ^ 0xA5A5u);
    const QPointF d = plank.to - plank.from;
    const QPointF n = plank.across() * plank.halfWidth;
    const int lines = pens.board >= 24.0 ? 6 : (pens.board >= 14.0 ? 4 : (pens.board >= 7.0 ? 3 : 2));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 120), pens.grain, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < lines; ++line) {
        const double lane = -0.62 + 1.24 * (line + jitter.between(0.25, 0.75)) / lines;
        const double start = jitter.between(0.06, 0.3);
        const double end = jitter.between(0.7, 0.94);
        const double waves = jitter.between(1.0, 2.5);
        const double phase = jitter.between(0.0, 2.0 * kPi);
        QPainterPath grain;
        constexpr int kSteps = 24;
        for (int step = 0; step <= kSteps; ++step) {
            const double t = start + (end - start) * step / kSteps;
            const double sway = 0.09 * std::sin(phase + waves * 2.0 * kPi * t);
            const QPointF point = toDevice.map(plank.from + d * t + n * (lane + sway));
            if (step == 0)
                grain.moveTo(point);
            else
                grain.lineTo(point);
        }
        painter.drawPath(grain);
    }
    // A knot on some of the longer boards, where the grain would curl.
    if (pens.board >= 9.0 && jitter.unit() < 0.45 && std::hypot(d.x(), d.y()) > 5.0) {
        const QPointF centre =
            toDevice.map(plank.from + d * jitter.between(0.35, 0.65) + n * jitter.between(-0.3, 0.3));
        const double angle = std::atan2(toDevice.map(plank.to).y() - toDevice.map(plank.from).y(),
                                        toDevice.map(plank.to).x() - toDevice.map(plank.from).x());
        painter.save();
        painter.translate(centre);
        painter.rotate(angle * 180.0 / kPi);
        painter.drawEllipse(QPointF(), pens.board * 0.22, pens.board * 0.12);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawEllipse(QPointF(), pens.board * 0.09, pens.board * 0.05);
        painter.restore();
    }
}

void paintNails(QPainter &painter, const Plank &plank, const QTransform &toDevice, const Pens &pens)
{
    const QPointF d = plank.along() * plank.halfWidth * 0.95;
    for (const QPointF end : {plank.from + d, plank.to - d}) {
        const QPointF head = toDevice.map(end);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 215));
        painter.drawEllipse(head, pens.nail, pens.nail);
        if (pens.nail >= 1.6) {
            painter.setBrush(QColor(255, 255, 255, 110));
            painter.drawEllipse(head - QPointF(pens.nail, pens.nail) * 0.3, pens.nail * 0.35,
                                pens.nail * 0.35);
        }
    }
}

void paintPlank(QPainter &painter, const Plank &plank, const QTransform &toDevice, const Pens &pens)
{
    const QPolygonF outline = toDevice.map(plank.outline());
    // The board covers whatever lies under it, lines of lower boards included, so the
    // joints read as one board nailed over another; only its own shading stays.
    const QPointF n = plank.across() * plank.halfWidth;
    QLinearGradient shading(toDevice.map(plank.from + n), toDevice.map(plank.from - n));
    shading.setColorAt(0.0, QColor(0, 0, 0, 70));
    shading.setColorAt(0.45, QColor(0, 0, 0, 52));
    shading.setColorAt(1.0, QColor(0, 0, 0, 96));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shading);
    painter.drawPolygon(outline);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (pens.showGrain)
        paintGrain(painter, plank, toDevice, pens);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, pens.outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolygon(outline);
    if (pens.showNails)
        paintNails(painter, plank, toDevice, pens);
}

} // namespace

void paintPlankWord(QImage &image, qreal scale, QStringView word, const PlankFit &fit)
{
    const std::vector<Plank> planks = layOut(word);
    if (planks.empty())
        return;
    const QTransform toDevice = fitTransform(boundsOf(planks), fit, scale);
    const double unit = std::sqrt(std::abs(toDevice.determinant()));
    const Pens pens = pensFor(kPlankWidth * unit);

    QImage letters(image.size(), QImage::Format_ARGB32_Premultiplied);
    letters.fill(Qt::transparent);
    QImage silhouette = letters;
    {
        QPainter painter(&letters);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainter shape(&silhouette);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(QPen(Qt::black, pens.outline));
        shape.setBrush(Qt::black);
        for (const Plank &plank : planks) {
            paintPlank(painter, plank, toDevice, pens);
            shape.drawPolygon(toDevice.map(plank.outline()));
        }
    }
    if (!fit.shadow) {
        paintOver(image, letters);
        return;
    }
    QImage shadow = softShadow(
        silhouette, 0.55 * unit,
        QPoint(static_cast<int>(std::lround(0.3 * unit)), static_cast<int>(std::lround(0.5 * unit))), 0.5);
    cutShadowUnder(shadow, silhouette);
    paintOver(shadow, letters);
    paintOver(image, shadow);
}
