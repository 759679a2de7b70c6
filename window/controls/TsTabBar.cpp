#include "TsTabBar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

namespace
{

constexpr int kTextPadding = 8;
constexpr int kVerticalPadding = 8;
// Unselected tabs stand this much lower than the selected one.
constexpr int kLowered = 2;

} // namespace

TsTabBar::TsTabBar(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(false);
    setFocusPolicy(Qt::TabFocus);
}

QSize TsTabBar::tabSizeHint(int index) const
{
    const QString text = tabText(index);
    const QFontMetrics metrics = fontMetrics();
    auto width = textWidths_.constFind(text);
    if (width == textWidths_.cend())
        width = textWidths_.insert(text, metrics.horizontalAdvance(text));
    return {*width + 2 * kTextPadding, metrics.height() + kVerticalPadding};
}

void TsTabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        textWidths_.clear();
    QTabBar::changeEvent(event);
}

// Pages turn by a click on a tab or by the keys only, as the page controls of Windows
// programs do; QTabBar would turn them by the wheel too. Nothing around the tabs takes
// the wheel either.
void TsTabBar::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

QSize TsTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

void TsTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex())
            paintTab(painter, i);
    }
    // Last, so that its outline covers its neighbours' where they meet.
    if (currentIndex() >= 0)
        paintTab(painter, currentIndex());
}

void TsTabBar::paintTab(QPainter &painter, int index) const
{
    const SkinValues &s = skin();
    const bool selected = index == currentIndex();
    QRect box = tabRect(index);
    if (selected && index > 0)
        box.adjust(-1, 0, 0, 0);
    if (!selected)
        box.adjust(0, kLowered, 0, 0);

    QLinearGradient gradient(0, box.top(), 0, box.bottom());
    gradient.setColorAt(0, QColor::fromRgb(s.tabTop));
    gradient.setColorAt(1, QColor::fromRgb(s.tabBottom));
    painter.fillRect(box, gradient);

    painter.setPen(QColor::fromRgb(s.border));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    if (index == 0 || selected)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    // The selected tab opens onto the page; the others stand on its top line.
    painter.setPen(QColor::fromRgb(selected ? s.background : s.border));
    painter.drawLine(box.bottomLeft() + QPoint(selected ? 1 : 0, 0),
                     box.bottomRight() - QPoint(selected ? 1 : 0, 0));

    painter.setPen(QColor::fromRgb(s.text));
    painter.drawText(box, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, tabText(index));

    if (selected && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = box.adjusted(3, 3, -3, -3);
        focus.backgroundColor = QColor::fromRgb(s.tabTop);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
