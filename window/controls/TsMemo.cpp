#include "TsMemo.h"

#include <QInputMethodEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

namespace
{

constexpr int kTextMargin = 2;

} // namespace

TsMemo::TsMemo(QWidget *parent) : QPlainTextEdit(parent), DesignFont(this)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(kTextMargin);
    setFrameShadow(QFrame::Sunken);
    setReadOnly(true);
    skinChanged();
}

void TsMemo::setCentered(bool centered)
{
    centered_ = centered;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void TsMemo::setText(const QString &text)
{
    text_ = text;
    // The document would read CR and LF as two line breaks.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(lines);
}

void TsMemo::skinChanged()
{
    const SkinValues &s = skin();
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(s.edit));
    colours.setColor(QPalette::Text, QColor::fromRgb(s.editText));
    colours.setColor(QPalette::Highlight, QColor::fromRgb(s.selection));
    colours.setColor(QPalette::HighlightedText, QColor::fromRgb(s.selectionText));
    setPalette(colours);
    update();
}

void TsMemo::changeEvent(QEvent *event)
{
    // Setting readOnly, as a design does, resets what the user may do with the
    // text; put back what a memo allows, whatever was asked.
    if (event->type() == QEvent::ReadOnlyChange) {
        if (!isReadOnly()) {
            setReadOnly(true);
            return;
        }
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    QPlainTextEdit::changeEvent(event);
}

void TsMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // A read-only text edit still inserts what an input method commits.
    event->ignore();
}

void TsMemo::fitFrameToShadow()
{
    if (frameShadow() == QFrame::Plain) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }
}

bool TsMemo::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // By now the design has set the shadow; the frame's width follows it.
        fitFrameToShadow();
        break;
    case QEvent::Paint: paintFrame(); return true;
    default: break;
    }
    return QPlainTextEdit::event(event);
}

void TsMemo::paintFrame()
{
    const SkinValues &s = skin();
    QPainter painter(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QColor::fromRgb(s.border));
    painter.drawRect(outer);
    if (frameWidth() < 2)
        return;
    // The sunken edge: a shadow along the top and left inside the line.
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(QColor::fromRgb(s.border).darker(150));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(QColor::fromRgb(s.edit));
    painter.drawLine(inner.bottomLeft() + QPoint(1, 0), inner.bottomRight());
    painter.drawLine(inner.topRight() + QPoint(0, 1), inner.bottomRight());
}
