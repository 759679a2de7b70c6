#include "TsComboBox.h"

#include "ComboItemDelegate.h"
#include "ControlAccessibility.h"
#include "DropDownStyle.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#ifdef LAUNCHER_ATSPI
#include "AtSpiEvent.h"
#endif

namespace
{

constexpr int kTextLeft = 4;
constexpr int kTextTop = 3;
constexpr int kArrowWidth = 17;

} // namespace

// Qt's bridge passes no active descendant on: the signal goes on Qt's own connection to
// the accessibility bus, where the reader expects our objects' events to come from.
void controlaccessibility::tellActiveEntry(QComboBox *list, int row)
{
#ifdef LAUNCHER_ATSPI
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list->view());
    atspievent::send(QAccessible::queryAccessibleInterface(list), QStringLiteral("ActiveDescendantChanged"),
                     {}, row, view ? view->child(row) : nullptr);
#else
    Q_UNUSED(list)
    Q_UNUSED(row)
#endif
}

TsComboBox::TsComboBox(QWidget *parent) : QComboBox(parent), DesignFont(this)
{
    controlaccessibility::install();
    setEditable(false);
    // The wheel over a list changes its entry and leaves the focus where it is.
    setFocusPolicy(Qt::StrongFocus);
    // Queued: where choosing the entry takes the focus to another page, that page is said.
    connect(
        this, &QComboBox::currentIndexChanged, this, [this] { controlaccessibility::announceEntry(this); },
        Qt::QueuedConnection);
}

// The entry's text sits at the top of its box, as the original lists draw it.
QRect TsComboBox::entryBox() const
{
    return {kTextLeft, kTextTop, width() - kTextLeft - kArrowWidth, height() - kTextTop};
}

QRect TsComboBox::characterRect(int offset) const
{
    const QString text = currentText();
    if (offset < 0 || offset >= text.size())
        return {};
    const QFontMetrics metrics = fontMetrics();
    const QRect box = entryBox();
    return {box.left() + metrics.horizontalAdvance(text.left(offset)), box.top(),
            metrics.horizontalAdvance(text.mid(offset, 1)), metrics.height()};
}

void TsComboBox::showPopup()
{
    // The popup is built only when the list first opens: most lists never do.
    if (!popupSkinned_) {
        auto *style = new DropDownStyle(*this);
        style->setParent(this);
        setStyle(style);
        view()->setItemDelegate(new ComboItemDelegate(*this, this));
        // The list's frame is painted by the style of the list's own window.
        view()->window()->setStyle(style);
        popupSkinned_ = true;
        skinPopup();
    }
    QComboBox::showPopup();
    controlaccessibility::announceHighlight(this);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the page control around the list, as
// from any other control; QComboBox would take Ctrl+Tab's tab character as the start of
// a search among its entries.
void TsComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool pageKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (pageKey && (event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TsComboBox::skinChanged()
{
    if (popupSkinned_)
        skinPopup();
    update();
}

void TsComboBox::skinPopup()
{
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(skin().comboBox));
    palette.setColor(QPalette::Text, QColor::fromRgb(skin().comboBoxText));
    view()->setPalette(palette);
}

void TsComboBox::paintEvent(QPaintEvent *)
{
    const SkinValues &s = skin();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(s.comboBox));
    painter.setPen(QColor::fromRgb(s.border));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect arrowBox(width() - kArrowWidth, 0, kArrowWidth, height());
    const QPointF tip(arrowBox.center().x() + 0.5, arrowBox.center().y() + 2.5);
    const QPointF arrow[] = {tip + QPointF(-4, -4), tip + QPointF(4, -4), tip};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(isEnabled() ? s.comboBoxText : s.border));
    painter.drawPolygon(arrow, 3);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QRect textBox = entryBox();
    painter.setPen(QColor::fromRgb(s.comboBoxText));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, currentText());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textBox.adjusted(-2, -1, 0, -2);
        focus.backgroundColor = QColor::fromRgb(s.comboBox);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
