#include "TsPageControl.h"

#include "TsTabBar.h"

#include <QPainter>

TsPageControl::TsPageControl(QWidget *parent) : QTabWidget(parent), m_bar(new TsTabBar(this))
{
    setTabBar(m_bar);
    setTabPosition(QTabWidget::North);
}

QRect TsPageControl::pageArea() const
{
    const QWidget *page = currentWidget();
    return page ? QRect(page->mapTo(this, QPoint(0, 0)), page->size()) : QRect();
}

void TsPageControl::skinChanged()
{
    m_bar->setSkin(sharedSkin());
    m_bar->update();
    update();
}

void TsPageControl::paintEvent(QPaintEvent *)
{
    const SkinValues &s = skin();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(s.background));
    const int paneTop = m_bar->isVisible() ? m_bar->geometry().bottom() : 0;
    painter.setPen(QColor::fromRgb(s.border));
    painter.drawRect(QRect(0, paneTop, width(), height() - paneTop).adjusted(0, 0, -1, -1));
}
