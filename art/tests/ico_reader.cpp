#include "ico_reader.h"

#include <QtEndian>

namespace
{

quint16 at16(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 at32(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// A 32-bit bitmap entry: header, bottom-up BGRA rows (the AND mask after them is not needed).
std::optional<QImage> decodeBitmap(const QByteArray &data, int width, int height)
{
    if (data.size() < 40 || at32(data, 0) != 40 || static_cast<int>(at32(data, 4)) != width ||
        static_cast<int>(at32(data, 8)) != 2 * height || at16(data, 14) != 32 || at32(data, 16) != 0)
        return std::nullopt;
    const qsizetype maskStride = ((width + 31) / 32) * 4;
    if (data.size() < 40 + qsizetype(width) * height * 4 + maskStride * height)
        return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32);
    const auto *pixel = reinterpret_cast<const uchar *>(data.constData() + 40);
    for (int y = height - 1; y >= 0; --y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += 4)
            row[x] = qRgba(pixel[2], pixel[1], pixel[0], pixel[3]);
    }
    return image;
}

} // namespace

std::optional<std::vector<IcoEntry>> readIco(const QByteArray &bytes)
{
    if (bytes.size() < 6 || at16(bytes, 0) != 0 || at16(bytes, 2) != 1)
        return std::nullopt;
    const int count = at16(bytes, 4);
    if (bytes.size() < 6 + 16 * count)
        return std::nullopt;
    std::vector<IcoEntry> entries;
    for (int i = 0; i < count; ++i) {
        const qsizetype dir = 6 + 16 * i;
        const int width = static_cast<uchar>(bytes[dir]) == 0 ? 256 : static_cast<uchar>(bytes[dir]);
        const int height = static_cast<uchar>(bytes[dir + 1]) == 0 ? 256 : static_cast<uchar>(bytes[dir + 1]);
        const quint32 size = at32(bytes, dir + 8);
        const quint32 offset = at32(bytes, dir + 12);
        if (quint64(offset) + size > quint64(bytes.size()))
            return std::nullopt;
        const QByteArray data = bytes.mid(offset, size);
        const bool png = data.startsWith("\x89PNG\r\n\x1a\n");
        std::optional<QImage> image;
        if (png)
            image = QImage::fromData(data, "png").convertToFormat(QImage::Format_ARGB32);
        else
            image = decodeBitmap(data, width, height);
        if (!image || image->isNull() || image->size() != QSize(width, height))
            return std::nullopt;
        entries.push_back({width, height, at16(bytes, dir + 6), png, *image});
    }
    return entries;
}
