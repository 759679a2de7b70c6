#include "TsLabel.h"

#include "ClickTracker.h"
#include "ControlAccessibility.h"
#include "TextLines.h"

#include <QPainter>

TsLabel::TsLabel(QWidget *parent) : QLabel(parent), DesignFont(this)
{
    controlaccessibility::install();
    // The stored design gives the alignment only where it is not left and top.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    new ClickTracker(this, [this] { Q_EMIT clicked(); });
}

bool TsLabel::event(QEvent *event)
{
    // Polished as it is first shown: by then the design has built its siblings too.
    if (event->type() == QEvent::Polish && !labelFor_.isEmpty() && !buddy() && parentWidget())
        setBuddy(parentWidget()->findChild<QWidget *>(labelFor_, Qt::FindDirectChildrenOnly));
    return QLabel::event(event);
}

void TsLabel::paintEvent(QPaintEvent *)
{
    const QStringList lines = skintext::splitLines(text());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();
    const int blockHeight = lineHeight * static_cast<int>(lines.size());
    const Qt::Alignment align = alignment();

    int top = 0;
    if (align & Qt::AlignVCenter)
        top = (height() - blockHeight) / 2;
    else if (align & Qt::AlignBottom)
        top = height() - blockHeight;

    QPainter painter(this);
    painter.setPen(QColor::fromRgb(skin().text));
    for (const QString &line : lines) {
        // Trailing blanks are measured too: they shift a centred line left.
        const int lineWidth = metrics.horizontalAdvance(line);
        int left = 0;
        if (align & Qt::AlignHCenter)
            left = (width() - lineWidth) / 2;
        else if (align & Qt::AlignRight)
            left = width() - lineWidth;
        painter.drawText(left, top + metrics.ascent(), line);
        top += lineHeight;
    }
}
