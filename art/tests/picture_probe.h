#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <optional>

// Facts about a decoded picture that the checks below compare with its description.
struct AlphaCounts {
    int clear = 0;      // alpha 0: the page shows through
    int seeThrough = 0; // anything between
    int solid = 0;      // alpha of at least the given threshold, 255 unless told
};

AlphaCounts countAlpha(const QImage &image, const QRect &area, int solidFrom = 255);

// The smallest rectangle holding every pixel whose alpha exceeds `threshold`.
QRect inkBounds(const QImage &image, int threshold);

// Mean luminance (0-255) of the pixels with alpha of at least `minAlpha`, composed
// over the white page.
double meanLumaOnWhite(const QImage &image, int minAlpha);

// The header of a PNG stream, as stored: what a decoder is told before any pixel.
struct PngHeader {
    int width;
    int height;
    int bitDepth;
    int colourType; // 6: red, green, blue and alpha
};

std::optional<PngHeader> readPngHeader(const QByteArray &bytes);
