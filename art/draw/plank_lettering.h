#pragma once

#include <QImage>
#include <QRectF>
#include <QStringView>

// Where and how large a word of plank capitals is drawn.
struct PlankFit {
    QRectF box;              // logical pixels of the picture; the letters fill it as far as they can
    double maxStretch = 1.0; // letters may be drawn up to this much taller than their natural shape
    Qt::Alignment alignment = Qt::AlignCenter;
    bool shadow = true; // off where it would only be a grey halo (the small icons)
};

// The maker's lettering: capitals nailed together from wooden planks, a black line
// drawing with grain and nail heads, shaded see-through dark so that the letters read
// grey on white, with a soft shadow beneath. `scale` is device pixels per logical pixel.
// The same word at scale 2 is the same drawing, twice as sharp.
void paintPlankWord(QImage &image, qreal scale, QStringView word, const PlankFit &fit);
