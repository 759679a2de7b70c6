#pragma once

// What screen readers are told about the design's controls beyond what Qt tells of the
// widgets they derive from: pictures and notes that open a page as links, pages named
// as their tabs, a list's entry as its text, a closed list's new entry. Each control
// installs it as it is built: Qt keeps the interface it made first for each object.

#include "ListEntryAccessible.h"
#include "TextLines.h"
#include "TsComboBox.h"
#include "TsGroupBox.h"
#include "TsImage.h"
#include "TsLabel.h"
#include "TsPageControl.h"
#include "TsTabSheet.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QPointer>
#include <QStackedWidget>

#include <algorithm>

namespace controlaccessibility
{

using namespace Qt::StringLiterals;

// A picture or a note that opens a page when clicked is a link to a screen reader, which
// presses it through its action; any other is an image or a text. Whether it opens one
// is asked each time: the design binds the click only after the control is built.
class ClickableAccessible : public QAccessibleWidget
{
public:
    ClickableAccessible(QWidget *widget, QAccessible::Role otherwise)
        : QAccessibleWidget(widget, otherwise), otherwise_(otherwise)
    {
    }

    QAccessible::Role role() const override { return opensAPage() ? QAccessible::Link : otherwise_; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = opensAPage();
        return state;
    }

    // A name is speech: the design's line breaks are said as the spaces they stand for.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *label = qobject_cast<const TsLabel *>(widget()))
                return skintext::spokenText(label->text());
        }
        return skintext::spokenText(QAccessibleWidget::text(t));
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        const auto *label = qobject_cast<const TsLabel *>(widget());
        if (label && label->buddy() && (match & QAccessible::Labelled))
            found.append({QAccessible::queryAccessibleInterface(label->buddy()), QAccessible::Labelled});
        return found;
    }

    QStringList actionNames() const override
    {
        return opensAPage() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != pressAction() || !opensAPage())
            return;
        if (auto *image = qobject_cast<TsImage *>(widget()))
            Q_EMIT image->clicked();
        else if (auto *label = qobject_cast<TsLabel *>(widget()))
            Q_EMIT label->clicked();
    }

private:
    bool opensAPage() const
    {
        if (const auto *image = qobject_cast<const TsImage *>(widget()))
            return image->isClickable();
        if (const auto *label = qobject_cast<const TsLabel *>(widget()))
            return label->isClickable();
        return false;
    }

    QAccessible::Role otherwise_;
};

// A page is named as its tab, so that a screen reader says which page the focus went into.
// It is a pane, not a tab: the tabs are the tab strip's, and a reader takes a tab for one
// thing, so a tab the size of the page would hide the page's controls from its pointer.
class PageAccessible : public QAccessibleWidget
{
public:
    explicit PageAccessible(TsTabSheet *page) : QAccessibleWidget(page, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const TsPageControl *pages = pageControl())
                return pages->tabText(pages->indexOf(widget()));
        }
        return QAccessibleWidget::text(t);
    }

private:
    const TsPageControl *pageControl() const
    {
        const QWidget *stack = widget()->parentWidget();
        return stack ? qobject_cast<const TsPageControl *>(stack->parentWidget()) : nullptr;
    }
};

// A group box's caption as a text of its own, where it is drawn. A reader's review of the
// screen reads texts and the controls within containers, never a container's name, so a
// caption only the box's name would go unread.
class GroupCaptionAccessible : public QAccessibleInterface
{
public:
    explicit GroupCaptionAccessible(TsGroupBox *group) : group_(group) {}

    bool isValid() const override { return group_ && !group_->title().isEmpty(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return group_ ? group_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return group_ ? QAccessible::queryAccessibleInterface(group_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return group_ && t == QAccessible::Name ? skintext::spokenText(group_->title()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!group_)
            return {};
        const QRect at = group_->captionRect();
        return {group_->mapToGlobal(at.topLeft()), at.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !group_ || !group_->isVisible();
        state.offscreen = state.invisible;
        return state;
    }

private:
    QPointer<TsGroupBox> group_;
};

// A group box, named by its caption, whose first child is that caption; Qt's children of
// the box follow it, each one index further on.
class GroupAccessible : public QAccessibleWidget
{
public:
    explicit GroupAccessible(TsGroupBox *group)
        : QAccessibleWidget(group, QAccessible::Grouping),
          captionId_(QAccessible::registerAccessibleInterface(new GroupCaptionAccessible(group)))
    {
    }
    ~GroupAccessible() override { QAccessible::deleteAccessibleInterface(captionId_); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return skintext::spokenText(group()->title());
        return skintext::spokenText(QAccessibleWidget::text(t));
    }

    int childCount() const override { return QAccessibleWidget::childCount() + (hasCaption() ? 1 : 0); }

    QAccessibleInterface *child(int index) const override
    {
        if (!hasCaption())
            return QAccessibleWidget::child(index);
        return index == 0 ? caption() : QAccessibleWidget::child(index - 1);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!hasCaption())
            return QAccessibleWidget::indexOfChild(child);
        if (child && child == caption())
            return 0;
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? index : index + 1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (hasCaption() && caption()->rect().contains(x, y))
            return caption();
        return QAccessibleWidget::childAt(x, y);
    }

private:
    TsGroupBox *group() const { return static_cast<TsGroupBox *>(widget()); }
    bool hasCaption() const { return !group()->title().isEmpty(); }
    QAccessibleInterface *caption() const { return QAccessible::accessibleInterface(captionId_); }

    QAccessible::Id captionId_;
};

// The stack that holds the pages says nothing of its own: the pages speak for themselves.
class PageStackAccessible : public QAccessibleWidget
{
public:
    explicit PageStackAccessible(QStackedWidget *stack) : QAccessibleWidget(stack, QAccessible::Client) {}
};

// A list as Qt presents one (its popup its only child, its entry its value, and over
// AT-SPI its name too, opened by its actions), whose entry is also its text over AT-SPI.
// There a screen reader says a list's value from its selection, which Qt 6.4 does not
// give, or else from its text: without one, moving onto a list says what it chooses but
// not what is chosen. Windows' screen readers take the value as it is.
class ListAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ListAccessible(TsComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
#ifdef Q_OS_UNIX
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
#endif
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override
    {
        return 1;
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override
    {
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        QString said;
#ifdef Q_OS_UNIX
        // AT-SPI gives the caption by the list's relation to it; elsewhere it is the name.
        const bool entry = t == QAccessible::Name || t == QAccessible::Value;
#else
        const bool entry = t == QAccessible::Value;
        // The caption that names the list, said as one line.
        if (t == QAccessible::Name)
            return skintext::spokenText(QAccessibleWidget::text(t));
#endif
        if (entry)
            said = list()->currentText();
        return said.isEmpty() ? QAccessibleWidget::text(t) : said;
    }
#ifdef Q_OS_WIN
    // UI Automation's Value.SetValue: the entry of that text, picked as the user picks it.
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            pickEntry(list(), list()->findText(text, Qt::MatchExactly));
        else
            QAccessibleWidget::setText(t, text);
    }
#endif

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = list()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override
    {
        return {showMenuAction(), pressAction()};
    }
    // The key that opens the list: Down alone changes its entry. Windows' readers know a
    // list's keys and take no binding of it; its access key is a mnemonic, which a list
    // has none of.
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action != showMenuAction() && action != pressAction())
            return {};
#ifdef Q_OS_UNIX
        // As AT-SPI reads a binding: "<mnemonic>;<sequence>;<shortcut>".
        return {QString(), QString(),
                QKeySequence(Qt::AltModifier | Qt::Key_Down).toString(QKeySequence::NativeText)};
#else
        return {};
#endif
    }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

    // The text: the entry shown, read only, with no caret and nothing selected.
    QString text(int startOffset, int endOffset) const override
    {
        const QString entry = list()->currentText();
        const int from = std::clamp(startOffset, 0, int(entry.size()));
        const int to = endOffset < 0 ? int(entry.size()) : std::clamp(endOffset, from, int(entry.size()));
        return entry.mid(from, to - from);
    }
    int characterCount() const override
    {
        return int(list()->currentText().size());
    }
    // Qt's search for the unit around an offset never ends at the text's end.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        if (offset >= characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override
    {
        const QRect at = list()->characterRect(offset);
        return at.isNull() ? QRect() : at.translated(list()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override
    {
        return 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override
    {
        return 0;
    }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TsComboBox *list() const
    {
        return static_cast<TsComboBox *>(widget());
    }
};

inline QAccessibleInterface *controlAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == "TsImage"_L1)
        return new ClickableAccessible(widget, QAccessible::Graphic);
    if (className == "TsLabel"_L1)
        return new ClickableAccessible(widget, QAccessible::StaticText);
    if (className == "TsComboBox"_L1)
        return new ListAccessible(static_cast<TsComboBox *>(widget));
    // Qt's own entries of a closed popup report themselves showing, and its entries only
    // highlight themselves when a Windows reader selects them.
    if (TsComboBox *list = listOfPopup(object))
        return new ListPopupAccessible(static_cast<QAbstractItemView *>(object), list);
    if (className == "TsGroupBox"_L1)
        return new GroupAccessible(static_cast<TsGroupBox *>(widget));
    if (className == "TsTabSheet"_L1)
        return new PageAccessible(static_cast<TsTabSheet *>(widget));
    if (className == "QStackedWidget"_L1 && qobject_cast<TsPageControl *>(widget->parentWidget()))
        return new PageStackAccessible(static_cast<QStackedWidget *>(widget));
    return nullptr;
}

inline void install()
{
    static const bool installed = (QAccessible::installFactory(controlAccessible), true);
    Q_UNUSED(installed)
}

// The entry of a list's popup at `row`, said as the one the focus is on.
inline void tellFocusedEntry(QComboBox *list, int row)
{
    QAccessibleEvent entry(list->view(), QAccessible::Focus);
    entry.setChild(row);
    QAccessible::updateAccessibility(&entry);
}

// Over AT-SPI, the entry of a list's popup at `row` told as the list's active descendant
// (TsComboBox.cpp); nothing elsewhere.
void tellActiveEntry(QComboBox *list, int row);

// A closed list showing another entry, by the arrows or a choice in its popup: the entry is
// said, and the reader's focus stays on the list. A reader leaves unsaid a list's name
// that changes (its entry, over AT-SPI), so the entry is told as the focus of the hidden
// popup and the focus then goes back to the list, which the reader says with its entry.
// Orca drops a focus that a newer one of another object follows before it has read it,
// as the list's own does at once: it would still have the list as its focus when the
// list's came, and say nothing. The entry is told first as the list's active descendant,
// which it does not drop.
inline void announceEntry(QComboBox *list)
{
    if (!QAccessible::isActive() || !list->hasFocus() || list->view()->isVisible() ||
        list->currentIndex() < 0)
        return;
    tellActiveEntry(list, list->currentIndex());
    tellFocusedEntry(list, list->currentIndex());
    QAccessibleEvent back(list, QAccessible::Focus);
    QAccessible::updateAccessibility(&back);
}

// A list just opened: the entry under the highlight is said with the popup. The popup
// takes the focus as a whole, and its entries tell a focus only as the highlight moves.
inline void announceHighlight(QComboBox *list)
{
    const int row = list->view()->currentIndex().row();
    if (QAccessible::isActive() && list->view()->isVisible() && row >= 0)
        tellFocusedEntry(list, row);
}

} // namespace controlaccessibility
