#pragma once

#include <QChar>
#include <QPointF>

#include <span>

// The plank capitals: every letter is a handful of straight boards. Coordinates are
// board centre lines in letter units, capital height 10, y growing downwards.
struct PlankStroke {
    QPointF from;
    QPointF to;
};

struct PlankGlyph {
    char letter;
    double advance;
    std::span<const PlankStroke> strokes; // bottom board first: later boards are nailed on top
};

inline constexpr double kPlankWidth = 2.2;

// nullptr for a letter that has no plank form.
const PlankGlyph *plankGlyph(QChar letter);
