#include "TsTabSheet.h"

#include "ControlAccessibility.h"

#include <QPaintEvent>
#include <QPainter>

TsTabSheet::TsTabSheet(QWidget *parent) : QWidget(parent), DesignFont(this)
{
    controlaccessibility::install();
}

void TsTabSheet::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgb(skin().background));
}
