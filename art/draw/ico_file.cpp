#include "ico_file.h"

#include "png_output.h"

#include <QtEndian>

namespace
{

void put16(QByteArray &out, int value)
{
    const quint16 le = qToLittleEndian(static_cast<quint16>(value));
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void put32(QByteArray &out, qint64 value)
{
    const quint32 le = qToLittleEndian(static_cast<quint32>(value));
    out.append(reinterpret_cast<const char *>(&le), 4);
}

QByteArray bitmapEntry(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    const int maskStride = ((side + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);       // header size
    put32(out, side);     // width
    put32(out, side * 2); // height of colour plus mask, as icon bitmaps count it
    put16(out, 1);        // planes
    put16(out, 32);       // bits per pixel
    put32(out, 0);        // no compression
    put32(out, side * side * 4 + maskStride * side);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = side - 1; y >= 0; --y) { // bottom-up rows
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            out.append(static_cast<char>(qBlue(row[x])));
            out.append(static_cast<char>(qGreen(row[x])));
            out.append(static_cast<char>(qRed(row[x])));
            out.append(static_cast<char>(qAlpha(row[x])));
        }
    }
    // The AND mask still matters to old code paths that ignore alpha: set where clear.
    for (int y = side - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray bits(maskStride, '\0');
        for (int x = 0; x < side; ++x)
            if (qAlpha(row[x]) == 0)
                bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
        out.append(bits);
    }
    return out;
}

} // namespace

QByteArray encodeIco(const std::vector<QImage> &images)
{
    std::vector<QByteArray> payloads;
    for (const QImage &image : images)
        payloads.push_back(image.width() >= 256 ? encodePng(image) : bitmapEntry(image));

    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon, not cursor
    put16(out, static_cast<int>(images.size()));
    qint64 offset = 6 + 16 * static_cast<qint64>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        out.append(static_cast<char>(side >= 256 ? 0 : side)); // 0 stands for 256
        out.append(static_cast<char>(side >= 256 ? 0 : side));
        out.append('\0'); // no palette
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, payloads[i].size());
        put32(out, offset);
        offset += payloads[i].size();
    }
    for (const QByteArray &payload : payloads)
        out.append(payload);
    return out;
}
