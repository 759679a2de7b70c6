#include "SystemMenuButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace
{

// Larger than the icon, so that a press a little beside it still finds it.
constexpr QSize kSize(24, 24);

} // namespace

SystemMenuButton::SystemMenuButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kSize);
}

QSize SystemMenuButton::sizeHint() const
{
    return kSize;
}

void SystemMenuButton::paintEvent(QPaintEvent *)
{
    const QIcon icon = window()->windowIcon();
    if (icon.isNull())
        return;
    QPainter painter(this);
    const QRect box((width() - kIconSize) / 2, (height() - kIconSize) / 2, kIconSize, kIconSize);
    icon.paint(&painter, box);
}

void SystemMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    lastPress_ = event->timestamp();
    Q_EMIT pressed(event->timestamp());
}

void SystemMenuButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt may hand on the second press of a double click only as the double click: the
    // press before it was another window's (the open menu's). Where the press did come,
    // it carries the same time and is not passed on twice.
    if (event->button() != Qt::LeftButton || event->timestamp() == lastPress_) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}
