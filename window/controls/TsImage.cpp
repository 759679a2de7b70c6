#include "TsImage.h"

#include "ControlAccessibility.h"

#include "art/art_pixmap.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

TsImage::TsImage(QWidget *parent) : QWidget(parent)
{
    controlaccessibility::install();
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void TsImage::setPicture(const QString &picture)
{
    if (picture == picture_)
        return;
    picture_ = picture;
    loaded_ = false;
    pixmap_ = QPixmap();
    update();
}

void TsImage::setCentered(bool centered)
{
    if (centered == centered_)
        return;
    centered_ = centered;
    update();
}

void TsImage::load()
{
    loaded_ = true;
    loadedRatio_ = devicePixelRatioF();
    pixmap_ = picture_.isEmpty() ? QPixmap() : artPixmap(picture_, loadedRatio_);
}

void TsImage::paintEvent(QPaintEvent *)
{
    if (!loaded_ || loadedRatio_ != devicePixelRatioF())
        load();
    if (pixmap_.isNull())
        return;
    const QSize size = pixmap_.deviceIndependentSize().toSize();
    QPoint origin;
    if (centered_)
        origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    QPainter painter(this);
    // Only a screen scaled by other than 1 or 2 resamples the picture.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, pixmap_.devicePixelRatio() != loadedRatio_);
    painter.drawPixmap(origin, pixmap_);
}

void TsImage::mousePressEvent(QMouseEvent *event)
{
    if (!click_.press(event))
        QWidget::mousePressEvent(event);
}

void TsImage::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<bool> click = click_.release(event, rect());
    if (!click)
        QWidget::mouseReleaseEvent(event);
    else if (*click)
        Q_EMIT clicked();
}
