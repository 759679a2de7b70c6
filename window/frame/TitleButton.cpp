/*
 * Draws a title bar button entirely by hand: a glow while it is hovered or held down, and over it
 * a cross or a dash. Clicks are left to QAbstractButton, and the enter and leave events only keep
 * the hover flag that painting reads.
 */
#include "TitleButton.h"

#include <QPainter>

namespace
{

constexpr QSize kSize(34, 24);
constexpr int kGlyph = 10;

} // namespace

TitleButton::TitleButton(Kind kind, QWidget *parent) : QAbstractButton(parent), kind_(kind)
{
    // The keyboard focus belongs to the form; Alt+F4 and the taskbar cover the keyboard.
    setFocusPolicy(Qt::NoFocus);
    // What Windows calls these buttons in Russian, for screen readers.
    setAccessibleName(kind == Kind::Close ? QStringLiteral("Закрыть") : QStringLiteral("Свернуть"));
    resize(kSize);
}

void TitleButton::setGlyphColour(const QColor &colour)
{
    // An unchanged colour costs no repaint.
    if (colour == glyph_)
        return;
    glyph_ = colour;
    update();
}

QSize TitleButton::sizeHint() const
{
    return kSize;
}

void TitleButton::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TitleButton::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TitleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (hovered_ || isDown()) {
        // The white glow is translucent, so the title bar shows through; the red one is opaque.
        QColor glow = kind_ == Kind::Close ? QColor(0xE8, 0x11, 0x23) : QColor(255, 255, 255, 60);
        if (isDown())
            glow = glow.darker(120);
        painter.fillRect(rect(), glow);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(hovered_ && kind_ == Kind::Close ? QColor(Qt::white) : glyph_, 1.5));
    // Centres the glyph: at 34 by 24 its corner is at ((34 - 10) / 2, (24 - 10) / 2) = (12, 7).
    const QRectF glyph(QPointF(width() - kGlyph, height() - kGlyph) / 2.0, QSizeF(kGlyph, kGlyph));
    if (kind_ == Kind::Close) {
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.topRight(), glyph.bottomLeft());
    } else {
        painter.drawLine(QPointF(glyph.left(), glyph.center().y()),
                         QPointF(glyph.right(), glyph.center().y()));
    }
}
