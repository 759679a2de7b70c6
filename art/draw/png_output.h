#pragma once

#include <QByteArray>
#include <QImage>

// The image as a PNG with 8-bit red, green, blue and straight alpha, squeezed as far
// as zlib goes (the window decodes several of these at start-up).
QByteArray encodePng(const QImage &image);
