#pragma once

#include <QImage>
#include <QtGlobal>

// The pictures the build decodes ahead (art/predecode), as the program holds them: three
// 32-bit words, the byte-order mark, the width and the height, then the rows, 4 bytes a
// pixel (premultiplied ARGB, one 32-bit word each), nothing between them. Every word is
// in the order of the machine that wrote the file, which the mark states: the file begins
// "BGRA" where the lowest byte comes first, "ARGB" where the highest does.
namespace predecoded
{

constexpr quint32 kByteOrderMark = 0x41524742; // "ARGB" read as one word
constexpr qsizetype kHeaderSize = 3 * sizeof(quint32);
constexpr quint32 kLargestSide = 4096;

// The picture in `size` bytes at `data`, its pixels left where they are; a null image
// for bytes of another layout or of a machine of the other byte order.
QImage wrap(const uchar *data, qint64 size);

} // namespace predecoded
