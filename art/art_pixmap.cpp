#include "art/art_pixmap.h"

#include <QFile>
#include <QImageReader>
#include <QResource>

#include <cstring>

namespace
{

// The same picture as decoded by the build (art/predecode), or a null image. The pixels
// stay where the program holds them: the image only reads them, and a change to it
// copies them first.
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
    quint32 size[2];
    if (resource.size() < qint64(sizeof size))
        return {};
    std::memcpy(size, resource.data(), sizeof size);
    const qint64 row = qint64(size[0]) * 4;
    if (size[0] == 0 || size[0] > 4096 || size[1] == 0 || size[1] > 4096 ||
        resource.size() != qint64(sizeof size) + row * size[1])
        return {};
    const uchar *pixels = resource.data() + sizeof size;
    const QImage image(pixels, int(size[0]), int(size[1]), row, QImage::Format_ARGB32_Premultiplied);
    // A picture off a word boundary would be read a pixel at a time across two words.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return image.copy();
    return image;
}

} // namespace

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
