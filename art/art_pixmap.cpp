#include "art/art_pixmap.h"

#include <QFile>
#include <QImageReader>

namespace
{

// Read as PNG outright: left to guess, Qt loads and asks every image plug-in first.
QPixmap readPng(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap artPixmap(const QString &name, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/art/") + name;
    if (devicePixelRatio > 1.0) {
        QPixmap sharp = readPng(base + QStringLiteral("@2x.png"));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return readPng(base + QStringLiteral(".png"));
}
