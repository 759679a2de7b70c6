#pragma once

#include <QPoint>

#include <functional>

class QWidget;

// Windows only: the system's own menu of a frameless top-level window.
namespace nativesystemmenu
{

// Shows the menu at `at` (global, in Qt's coordinates) with Restore, Move, Size and
// Maximize greyed as the window's state and style say, and hands the chosen command to
// the window as the system would. False when the menu was left without a choice.
bool exec(QWidget *window, QPoint at);

// The menu's own loop takes the press that ends it: whether the left button is down.
bool leftButtonDown();

// Calls `open` on Alt+Space in `window`, for as long as the window lives. Qt would open
// the system's menu itself at the window's top-left corner, over the icon and the
// caption, before any shortcut of the window saw the key.
void openOnAltSpace(QWidget *window, std::function<void()> open);

} // namespace nativesystemmenu
