#pragma once

#include <QImage>
#include <QPoint>

// A soft black shadow of everything opaque in `shape`, blurred by about `radius`
// device pixels, moved by `offset` and at most `opacity` dark. Blurred with integer
// box passes so that the result is the same on every machine.
QImage softShadow(const QImage &shape, double radius, QPoint offset, double opacity);

// Clears the shadow where the shape itself stands. The plank letters are see-through;
// a shadow beneath them would darken the very letters it is meant to lift off the page.
void cutShadowUnder(QImage &shadow, const QImage &shape);

// Paints `top` over `bottom` (both premultiplied, same size).
void paintOver(QImage &bottom, const QImage &top);
