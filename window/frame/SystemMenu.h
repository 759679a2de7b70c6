#pragma once

#include "skinfile/SkinnedControl.h"

#include <QMenu>

#include <array>

// The window menu of the skinned frame where the platform has none to lend a frameless
// window: the entries of the Windows system menu, in Russian and in the skin's look,
// greyed as the window's state and fixed size rule them out.
class SystemMenu : public QMenu, public SkinnedControl
{
    Q_OBJECT
public:
    enum class Entry { Restore, Move, Size, Minimize, Maximize, Close };

    // Acts on `window`, which also owns the menu.
    explicit SystemMenu(QWidget *window);

    QAction *action(Entry entry) const { return actions_[static_cast<std::size_t>(entry)]; }
    // Whether "Переместить" can be done at all on this window system.
    void setMoveAvailable(bool available) { moveAvailable_ = available; }
    // Greys what the window's state rules out, then opens at `at` (global). Opened by the
    // keyboard, its first entry that can be chosen is active, as the Windows menu's is.
    void openAt(QPoint at, bool byKeyboard = false);

Q_SIGNALS:
    // "Переместить": the window is to follow the pointer and the arrow keys.
    void moveRequested();

protected:
    void skinChanged() override;

private:
    void updateEntries();

    QWidget *window_;
    bool moveAvailable_ = true;
    std::array<QAction *, 6> actions_{};
};
