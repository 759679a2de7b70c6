#include "art/art_pixmap.h"

QPixmap artPixmap(const QString &name, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/art/") + name;
    if (devicePixelRatio > 1.0) {
        QPixmap sharp(base + QStringLiteral("@2x.png"));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(base + QStringLiteral(".png"));
}

QIcon artWindowIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/art/window_icon.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/art/window_icon@2x.png"), QSize(64, 64));
    return icon;
}
