#include "png_output.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0); // for PNG, quality 0 is the strongest deflate
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    straight.setDotsPerMeterX(3780); // 96 dots per inch
    straight.setDotsPerMeterY(3780);
    if (!writer.write(straight))
        return {};
    return bytes;
}
