#include "art/art_pixmap.h"

#include "art/predecoded.h"

#include <QFile>
#include <QImageReader>
#include <QResource>

#include <cstring>

namespace
{

// The same picture as decoded by the build (art/predecode), or a null image.
QImage decodedAtBuild(const QString &path)
{
    const QString prefix = QStringLiteral(":/art/");
    const QString suffix = QStringLiteral(".png");
    if (!path.startsWith(prefix) || !path.endsWith(suffix))
        return {};
    const QResource resource(QStringLiteral(":/art-decoded/") +
                             path.sliced(prefix.size(), path.size() - prefix.size() - suffix.size()) +
                             QStringLiteral(".argb"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return predecoded::wrap(resource.data(), resource.size());
}

} // namespace

// The pixels stay where the program holds them: the image only reads them, and a change
// to it copies them first.
QImage predecoded::wrap(const uchar *data, qint64 size)
{
    quint32 header[3];
    if (size < kHeaderSize)
        return {};
    std::memcpy(header, data, sizeof header);
    const auto [mark, width, height] = header;
    const qint64 row = qint64(width) * 4;
    // A file of a machine of the other order would give every pixel's bytes backwards.
    if (mark != kByteOrderMark || width == 0 || width > kLargestSide || height == 0 ||
        height > kLargestSide || size != kHeaderSize + row * height)
        return {};
    const uchar *pixels = data + kHeaderSize;
    const QImage image(pixels, int(width), int(height), row, QImage::Format_ARGB32_Premultiplied);
    // A picture off a word boundary would be read a pixel at a time across two words.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return image.copy();
    return image;
}

QImage readPng(const QString &path, QString *error)
{
    QImage decoded = decodedAtBuild(path);
    if (!decoded.isNull())
        return decoded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QPixmap artPixmap(const QString &name, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/art/") + name;
    if (devicePixelRatio > 1.0) {
        QPixmap sharp = QPixmap::fromImage(readPng(base + QStringLiteral("@2x.png")));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap::fromImage(readPng(base + QStringLiteral(".png")));
}
