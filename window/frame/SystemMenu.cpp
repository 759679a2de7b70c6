#include "SystemMenu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace
{

// Windows' proportions: a column for the entries' glyphs on the left, room for the
// shortcut on the right, rows a little taller than the text.
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 9;
// The text margins are used both when a row is measured and when it is painted. If the two drifted
// apart, the widest label could run into its shortcut.
constexpr int kTextLeft = 28;
constexpr int kShortcutGap = 24;
constexpr int kTextRight = 18;
constexpr int kPanel = 1;
constexpr int kMargin = 2;

// The default entry ("Закрыть") stands out in bold, as in the Windows menu.
QFont entryFont(const QStyleOptionMenuItem &item)
{
    // Measuring and painting both take the font from here, so the bold entry gets the width that
    // its bold text needs.
    QFont font = item.font;
    if (item.menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    return font;
}

// Paints the menu flat in the skin: white, a silver line round it and between the
// groups, the highlighted entry in the selection colour, greyed entries in grey.
class SystemMenuStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the style it wraps, so it is given a fresh instance of the
    // application's style, not the shared one, which would otherwise be deleted along with this
    // menu.
    explicit SystemMenuStyle(const SkinnedControl &owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), owner_(owner)
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // The panel line and the margin together set the entries 1 + 2 = 3 pixels in from the
        // menu's edge.
        switch (metric) {
        case PM_MenuPanelWidth: return kPanel;
        case PM_MenuHMargin:
        case PM_MenuVMargin: return kMargin;
        case PM_MenuDesktopFrameWidth: return 0;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        // The cast gives null for an option of another type, and such a request goes to the
        // wrapped style.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {kTextLeft, kSeparatorHeight};
        // QMenu adds the widest shortcut to the widest entry itself.
        const QString label = item->text.section(u'\t', 0, 0);
        // A label 60 pixels wide gives 28 + 60 + 24 + 18 = 130, to which the shortcut column is
        // then added.
        return {kTextLeft + QFontMetrics(entryFont(*item)).horizontalAdvance(label) + kShortcutGap +
                    kTextRight,
                kItemHeight};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The skin is looked up at each call and not kept, so a repaint is enough to show a new
        // one.
        const SkinValues &s = owner_.skin();
        switch (element) {
        case PE_PanelMenu: painter->fillRect(option->rect, QColor::fromRgb(s.background)); return;
        case PE_FrameMenu:
            painter->save();
            painter->setPen(QColor::fromRgb(s.border));
            // A one pixel outline covers one column and one row more than its rectangle's size.
            // For a menu 100 pixels wide the rectangle is cut to 99, which puts the right line on
            // column 99, the last one visible.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        default: QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const SkinValues &s = owner_.skin();
        if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, QColor::fromRgb(s.background));
            return;
        }
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        const QRect box = item->rect;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->fillRect(box, QColor::fromRgb(s.background));
            painter->setPen(QColor::fromRgb(s.border));
            // The line starts where the labels do, leaving the glyph column empty.
            painter->drawLine(box.left() + kTextLeft, box.center().y(), box.right(), box.center().y());
            painter->restore();
            return;
        }
        const bool enabled = item->state & State_Enabled;
        // A greyed entry can still be the selected one, so both states are needed before it is
        // highlighted.
        const bool lit = enabled && (item->state & State_Selected);
        painter->fillRect(box, QColor::fromRgb(lit ? s.selection : s.background));
        // The skin has no greyed text colour: its border colour, darkened to stay legible.
        const QColor greyed = QColor::fromRgb(s.border).darker(150);
        painter->setPen(lit ? QColor::fromRgb(s.selectionText) : enabled ? QColor::fromRgb(s.text) : greyed);
        painter->setFont(entryFont(*item));
        const QRect text = box.adjusted(kTextLeft, 0, -kTextRight, 0);
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        painter->drawText(text, flags | Qt::AlignLeft, item->text.section(u'\t', 0, 0));
        // The section after the first tab is empty for an entry without a shortcut, and then
        // nothing is drawn here.
        painter->drawText(text, flags | Qt::AlignRight, item->text.section(u'\t', 1));
        painter->restore();
    }

private:
    // The owner is the menu whose child this style is, so the reference is not used beyond the
    // menu's life.
    const SkinnedControl &owner_;
};

// An entry of the window menu: its text without the shortcut that the menu shows beside
// it, and that shortcut as its key binding.
class MenuEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuEntryAccessible(QMenu *menu, QAction *action) : menu_(menu), action_(action) {}

    // Once the menu or the action is deleted its pointer reads null. The interface then reports
    // itself invalid and the queries below return empty answers.
    bool isValid() const override { return menu_ && action_; }
    QObject *object() const override { return action_; }
    QWindow *window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!action_)
            return {};
        switch (t) {
        case QAccessible::Name: return action_->text().section(u'\t', 0, 0);
        case QAccessible::Accelerator: return shortcut();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!menu_ || !action_)
            return {};
        // The entry's geometry is relative to the menu, while accessibility clients expect screen
        // coordinates.
        const QRect entry = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(entry.topLeft()), entry.size());
    }

    QAccessible::Role role() const override
    {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!menu_ || !action_) {
            state.invalid = true;
            return state;
        }
        state.invisible = !action_->isVisible() || !menu_->isVisible();
        state.disabled = !action_->isEnabled();
        if (!action_->isSeparator() && action_->isEnabled()) {
            state.focusable = true;
            // The keyboard focus is not on an action itself, so the menu's active entry is
            // reported as the focused one.
            state.focused = menu_->activeAction() == action_;
            state.hotTracked = state.focused;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Without this cast a screen reader would not find the press action that the methods below
        // offer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        // Greyed entries and separators offer no action.
        return action_ && action_->isEnabled() && !action_->isSeparator() ? QStringList{pressAction()}
                                                                          : QStringList{};
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !action_ || !action_->isEnabled())
            return;
        // As a click on the entry: the menu closes, then the entry does what it does.
        if (menu_)
            menu_->hide();
        action_->trigger();
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name != pressAction() || shortcut().isEmpty())
            return {};
#ifdef Q_OS_UNIX
        // AT-SPI reads a binding as "<mnemonic>;<sequence>;<shortcut>" (Qt joins these with
        // ';'), and a screen reader says the last one beside a menu entry.
        return {QString(), QString(), shortcut()};
#else
        return {shortcut()};
#endif
    }

private:
    QString shortcut() const
    {
        return action_ ? action_->text().section(u'\t', 1) : QString();
    }

    // These are guarded pointers because a screen reader may ask again after the menu or the
    // action is gone.
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// The window menu with entries of the kind above. Each entry's interface is made once,
// so that a screen reader meets the same object each time it asks.
class SystemMenuAccessible : public QAccessibleWidget
{
public:
    explicit SystemMenuAccessible(SystemMenu *menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    // Separators count as children too, so that a child's index is its position in actions().
    int childCount() const override { return int(menu()->actions().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> actions = menu()->actions();
        if (index < 0 || index >= actions.size())
            return nullptr;
        QAction *action = actions.at(index);
        // An action not met before yields the id 0, which belongs to no interface, so one is made
        // below.
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(entries_.value(action)))
            return known;
        auto *entry = new MenuEntryAccessible(menu(), action);
        // Registering hands the interface to Qt, which manages its lifetime; only the id is kept
        // here.
        entries_.insert(action, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child that stands for no action casts to null, which is not in the list and so gives
        // -1.
        return child ? int(menu()->actions().indexOf(qobject_cast<QAction *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        // Going through child() returns the same interface as a lookup by index would.
        return action ? child(int(menu()->actions().indexOf(action))) : nullptr;
    }

private:
    QMenu *menu() const { return static_cast<QMenu *>(widget()); }

    mutable QHash<QAction *, QAccessible::Id> entries_;
};

// Qt calls this with an object's class name. Returning null leaves the object to the other
// factories, and the name check is what permits the cast to SystemMenu.
QAccessibleInterface *systemMenuAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView("SystemMenu") && object && object->isWidgetType())
        return new SystemMenuAccessible(static_cast<SystemMenu *>(object));
    return nullptr;
}

} // namespace

SystemMenu::SystemMenu(QWidget *window) : QMenu(window), window_(window)
{
    // The static makes the first menu install the factory and later ones skip it, since it serves
    // the whole process.
    static const bool accessible = (QAccessible::installFactory(systemMenuAccessible), true);
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("systemMenu"));
    auto *style = new SystemMenuStyle(*this);
    // setStyle() does not take ownership, so the menu becomes the style's parent to have it
    // deleted.
    style->setParent(this);
    setStyle(style);

    const auto add = [this](Entry entry, const QString &text) {
        QAction *added = addAction(text);
        // The array is indexed by Entry and leaves out the separator. Close is therefore 5 here
        // but 6 in actions(), and the order of the calls below decides only the order on screen.
        actions_[static_cast<std::size_t>(entry)] = added;
        return added;
    };
    connect(add(Entry::Restore, QStringLiteral("Восстановить")), &QAction::triggered, window,
            &QWidget::showNormal);
    connect(add(Entry::Move, QStringLiteral("Переместить")), &QAction::triggered, this,
            &SystemMenu::moveRequested);
    // The frame is never resized nor maximized: these two stay greyed.
    add(Entry::Size, QStringLiteral("Размер"))->setEnabled(false);
    connect(add(Entry::Minimize, QStringLiteral("Свернуть")), &QAction::triggered, window,
            &QWidget::showMinimized);
    add(Entry::Maximize, QStringLiteral("Развернуть"))->setEnabled(false);
    addSeparator();
    // The shortcut is only shown: the frame itself closes on Alt+F4.
    QAction *close = add(Entry::Close, QStringLiteral("Закрыть\tAlt+F4"));
    connect(close, &QAction::triggered, window, &QWidget::close);
    // This marks the entry as the default item, which entryFont() turns into bold.
    setDefaultAction(close);
}

void SystemMenu::openAt(QPoint at, bool byKeyboard)
{
    updateEntries();
    // popup() returns while the menu is still open, so the greying has to be done before it and
    // the first entry can be picked after it.
    popup(at);
    if (!byKeyboard)
        return;
    // With a normal window Restore is greyed and Move becomes active, or Minimize if moving is
    // unavailable. With a maximized window it is Restore.
    for (QAction *entry : actions()) {
        if (entry->isEnabled() && !entry->isSeparator()) {
            setActiveAction(entry);
            return;
        }
    }
}

void SystemMenu::updateEntries()
{
    // A minimized window leaves Restore enabled and greys Move and Minimize; a maximized or full
    // screen one greys Move alone of these three. Size and Maximize are not touched, as they were
    // disabled for good when the menu was built.
    const Qt::WindowStates state = window_->windowState();
    const bool normal = !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    action(Entry::Restore)->setEnabled(!normal);
    action(Entry::Move)->setEnabled(normal && moveAvailable_);
    action(Entry::Minimize)->setEnabled(!(state & Qt::WindowMinimized));
}

void SystemMenu::skinChanged()
{
    // Row sizes come from constants and the font, not from the skin, so repainting is enough.
    update();
}
