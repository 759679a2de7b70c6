#pragma once

// A list's entries as Windows' screen readers choose them. Through UI Automation a reader
// picks an entry by its SelectionItem pattern, or gives the list a value by its Value
// pattern. Qt's entries of a list's popup only highlight themselves when selected, and
// Qt's list ignores a value, so neither changed the list: here both choose the entry as
// the user's pick in the popup does, closing it and raising the list's activated().
// Qt's entries also report themselves showing while their popup is closed, so a reader
// met them on the screen: here they show only with their popup, on every platform.

#include "TsComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace controlaccessibility
{

// What the popup does when the user picks `row`: it closes, then the list takes the entry
// and tells of the choice.
inline void pickEntry(TsComboBox *list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    list->hidePopup();
    list->setCurrentIndex(row);
    Q_EMIT list->activated(row);
    Q_EMIT list->textActivated(list->itemText(row));
}

class ListEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ListEntryAccessible(TsComboBox *list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return list_ && row_ < list_->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_ ? list_->view()->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return list_ ? QAccessible::queryAccessibleInterface(list_->view()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? list_->itemText(row_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QAbstractItemView *view = list_->view();
        state.selectable = true;
        state.focusable = true;
        state.selected = row_ == list_->currentIndex();
        state.focused = view->isVisible() && view->hasFocus() && view->currentIndex().row() == row_;
        state.invisible = !view->isVisible();
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QAbstractItemView *view = list_->view();
        const QRect at = view->visualRect(list_->model()->index(row_, list_->modelColumn()));
        return at.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    // Press is what Invoke asks for, toggle what SelectionItem.Select does.
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        if (isValid() && (action == pressAction() || action == toggleAction()))
            pickEntry(list_, row_);
    }

private:
    QPointer<TsComboBox> list_;
    int row_;
};

// The popup's view of a list, whose children are the entries above.
class ListPopupAccessible : public QAccessibleWidget
{
public:
    ListPopupAccessible(QAbstractItemView *view, TsComboBox *list)
        : QAccessibleWidget(view, QAccessible::List), list_(list)
    {
    }
    ~ListPopupAccessible() override
    {
        for (QAccessible::Id id : entries_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The list the popup belongs to, as Qt's own popup says, not the popup's window: a
    // reader places its entries on the list's page.
    QAccessibleInterface *parent() const override
    {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : QAccessibleWidget::parent();
    }
    int childCount() const override { return list_ ? list_->count() : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (int(entries_.size()) <= index)
            entries_.push_back(QAccessible::registerAccessibleInterface(
                new ListEntryAccessible(list_, int(entries_.size()))));
        return QAccessible::accessibleInterface(entries_[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (QAccessible::accessibleInterface(entries_[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *entry = child(i); entry->rect().contains(x, y))
                return entry;
        return nullptr;
    }

private:
    QPointer<TsComboBox> list_;
    mutable std::vector<QAccessible::Id> entries_;
};

// The popup's view of a design's list, or null.
inline TsComboBox *listOfPopup(QObject *view)
{
    auto *items = qobject_cast<QAbstractItemView *>(view);
    QObject *container = items ? items->parent() : nullptr;
    auto *list = container ? qobject_cast<TsComboBox *>(container->parent()) : nullptr;
    return list && list->view() == items ? list : nullptr;
}

} // namespace controlaccessibility
