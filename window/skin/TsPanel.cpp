#include "TsPanel.h"

#include "TextLines.h"

#include <QPainter>

TsPanel::TsPanel(QWidget *parent) : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TsPanel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

QStringList TsPanel::paintedLines() const
{
    const QFontMetrics metrics = fontMetrics();
    const int innerWidth = width() - 2 * kInset;
    QStringList lines;
    for (const QString &line : skintext::splitLines(text_))
        lines << skintext::wrapWords(metrics, line, innerWidth);
    return lines;
}

void TsPanel::paintEvent(QPaintEvent *)
{
    const SkinValues &s = skin();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(s.panelLow));
    painter.setPen(QColor::fromRgb(s.border));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect inner = rect().adjusted(kInset, kInset, -kInset, -kInset);
    const QFontMetrics metrics = fontMetrics();
    const QStringList lines = paintedLines();
    const int lineHeight = metrics.height();
    int top = inner.top() + (inner.height() - lineHeight * static_cast<int>(lines.size())) / 2;

    painter.setClipRect(inner);
    painter.setPen(QColor::fromRgb(s.text));
    for (const QString &line : lines) {
        painter.drawText(inner.left(), top + metrics.ascent(), line);
        top += lineHeight;
    }
}
