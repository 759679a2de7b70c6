#include "TsImage.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

TsImage::TsImage(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void TsImage::setPicture(const QString &picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_loaded = false;
    m_pixmap = QPixmap();
    update();
}

void TsImage::setCentered(bool centered)
{
    if (centered == m_centered)
        return;
    m_centered = centered;
    update();
}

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

void TsImage::load()
{
    m_loaded = true;
    m_loadedRatio = devicePixelRatioF();
    m_pixmap = QPixmap();
    if (m_picture.isEmpty())
        return;
    const QString base = QStringLiteral(":/art/") + m_picture;
    // Every picture has a sharper twin at twice the pixels for scaled screens.
    if (m_loadedRatio > 1.0) {
        m_pixmap = readPng(base + QStringLiteral("@2x.png"));
        if (!m_pixmap.isNull()) {
            m_pixmap.setDevicePixelRatio(2.0);
            return;
        }
    }
    m_pixmap = readPng(base + QStringLiteral(".png"));
}

void TsImage::paintEvent(QPaintEvent *)
{
    if (!m_loaded || m_loadedRatio != devicePixelRatioF())
        load();
    if (m_pixmap.isNull())
        return;
    const QSize size = m_pixmap.deviceIndependentSize().toSize();
    QPoint origin;
    if (m_centered)
        origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    QPainter painter(this);
    // Only a screen scaled by other than 1 or 2 resamples the picture.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_pixmap.devicePixelRatio() != m_loadedRatio);
    painter.drawPixmap(origin, m_pixmap);
}

void TsImage::mousePressEvent(QMouseEvent *event)
{
    if (!m_click.press(event))
        QWidget::mousePressEvent(event);
}

void TsImage::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<bool> click = m_click.release(event, rect());
    if (!click)
        QWidget::mouseReleaseEvent(event);
    else if (*click)
        emit clicked();
}
