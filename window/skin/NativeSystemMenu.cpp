#include "NativeSystemMenu.h"

#include <QWidget>

#include <windows.h>

namespace nativesystemmenu
{

bool exec(QWidget *window, QPoint at)
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu)
        return false;

    // The system greys these itself only for the menu it opens from a real caption.
    const bool minimized = IsIconic(hwnd);
    const bool maximized = IsZoomed(hwnd);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const auto enable = [menu](UINT command, bool enabled) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    enable(SC_RESTORE, minimized || maximized);
    enable(SC_MOVE, !minimized && !maximized);
    enable(SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
    enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
    enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);

    const qreal scale = window->devicePixelRatioF();
    const int x = qRound(at.x() * scale);
    const int y = qRound(at.y() * scale);
    const UINT flags = TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_RIGHTBUTTON | TPM_NONOTIFY;
    const BOOL command = TrackPopupMenu(menu, flags, x, y, 0, hwnd, nullptr);
    if (command == 0)
        return false;
    PostMessageW(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
    return true;
}

bool leftButtonDown()
{
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

} // namespace nativesystemmenu
