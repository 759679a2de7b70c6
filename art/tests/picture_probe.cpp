#include "picture_probe.h"

#include <QtEndian>

AlphaCounts countAlpha(const QImage &image, const QRect &area, int solidFrom)
{
    AlphaCounts counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha == 0)
                ++counts.clear;
            else if (alpha >= solidFrom)
                ++counts.solid;
            else
                ++counts.seeThrough;
        }
    return counts;
}

QRect inkBounds(const QImage &image, int threshold)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > threshold)
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

double meanLumaOnWhite(const QImage &image, int minAlpha)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha < minAlpha)
                continue;
            const double a = alpha / 255.0;
            const auto over = [a](int channel) { return channel * a + 255.0 * (1.0 - a); };
            sum += 0.299 * over(qRed(pixel)) + 0.587 * over(qGreen(pixel)) + 0.114 * over(qBlue(pixel));
            ++count;
        }
    return count ? sum / count : 255.0;
}

std::optional<PngHeader> readPngHeader(const QByteArray &bytes)
{
    // Signature, then the first chunk, which must be IHDR.
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    return PngHeader{static_cast<int>(qFromBigEndian<quint32>(bytes.constData() + 16)),
                     static_cast<int>(qFromBigEndian<quint32>(bytes.constData() + 20)),
                     static_cast<uchar>(bytes[24]), static_cast<uchar>(bytes[25])};
}
