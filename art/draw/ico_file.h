#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// A Windows icon file holding the given square images, in that order: 32-bit images
// with an alpha channel, the 256-pixel one stored as PNG as Windows expects, the rest
// as device-independent bitmaps with their AND mask.
QByteArray encodeIco(const std::vector<QImage> &images);
