#pragma once

#include <QStyledItemDelegate>

class SkinnedControl;

// Paints the entries of an open drop-down list in the skin: the highlighted
// entry in the selection colour, the others on the list's white.
class ComboItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ComboItemDelegate(const SkinnedControl &owner, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    const SkinnedControl &owner_;
};
