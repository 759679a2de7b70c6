#include "TsPageControl.h"

#include "TsTabBar.h"

#include <QPainter>

TsPageControl::TsPageControl(QWidget *parent) : QTabWidget(parent), DesignFont(this), bar_(new TsTabBar(this))
{
    setTabBar(bar_);
    setTabPosition(QTabWidget::North);
}

QRect TsPageControl::pageArea() const
{
    const QWidget *page = currentWidget();
    return page ? QRect(page->mapTo(this, QPoint(0, 0)), page->size()) : QRect();
}

void TsPageControl::skinChanged()
{
    bar_->setSkin(sharedSkin());
    bar_->update();
    update();
}

void TsPageControl::paintEvent(QPaintEvent *)
{
    const SkinValues &s = skin();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(s.background));
    const int paneTop = bar_->isVisible() ? bar_->geometry().bottom() : 0;
    painter.setPen(QColor::fromRgb(s.border));
    painter.drawRect(QRect(0, paneTop, width(), height() - paneTop).adjusted(0, 0, -1, -1));
}
