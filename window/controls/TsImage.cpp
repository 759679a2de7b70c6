#include "TsImage.h"

#include "ClickTracker.h"
#include "ControlAccessibility.h"

#include "art/art_pixmap.h"

#include <QPainter>

TsImage::TsImage(QWidget *parent) : QWidget(parent)
{
    controlaccessibility::install();
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    new ClickTracker(this, [this] { Q_EMIT clicked(); });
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
