/*
 * Draws a list row as a filled background with one line of text over it, reading the colours from
 * the owner's skin at each paint; the owner is held by reference and must outlive the delegate.
 */
#include "ComboItemDelegate.h"

#include "skinfile/SkinnedControl.h"

#include <QPainter>

namespace
{

constexpr int kTextLeft = 3;

} // namespace

ComboItemDelegate::ComboItemDelegate(const SkinnedControl &owner, QObject *parent)
    : QStyledItemDelegate(parent), owner_(owner)
{
}

void ComboItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const SkinValues &s = owner_.skin();
    // The open list moves its selection with the mouse, so the selection is the highlight.
    const bool highlighted = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, QColor::fromRgb(highlighted ? s.selection : s.comboBox));
    painter->setPen(QColor::fromRgb(highlighted ? s.selectionText : s.comboBoxText));
    painter->setFont(option.font);
    // Only the left edge moves: a row 100 wide starting at 0 leaves a text box from 3, 97 wide.
    const QRect textBox = option.rect.adjusted(kTextLeft, 0, 0, 0);
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
