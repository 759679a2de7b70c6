#include "art/art_pixmap.h"

#include <QFile>
#include <QImageReader>

QImage readPng(const QString &path, QString *error)
{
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
