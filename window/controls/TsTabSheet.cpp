#include "TsTabSheet.h"

#include <QPaintEvent>
#include <QPainter>

TsTabSheet::TsTabSheet(QWidget *parent) : QWidget(parent), DesignFont(this) {}

void TsTabSheet::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgb(skin().background));
}
