/*
 * Gives a window without a real caption its system menu through the Windows API. A native event
 * filter catches Alt+Space and calls back into the window, while exec() shows the menu, waits for
 * a choice and posts it to the window as a system command. leftButtonDown() reads the button's
 * state directly, not from the message queue.
 */
#include "NativeSystemMenu.h"

#include "ScreenFit.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

#include <windows.h>

namespace nativesystemmenu
{

namespace
{

// Takes Alt+Space from the message queue before Qt translates it.
class AltSpaceFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    AltSpaceFilter(QWidget *window, std::function<void()> open)
        : QObject(window), window_(window), open_(std::move(open))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~AltSpaceFilter() override
    {
        // The application object may be gone before the window is, and then there is no filter
        // list to leave.
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    AltSpaceFilter(const AltSpaceFilter &) = delete;
    AltSpaceFilter &operator=(const AltSpaceFilter &) = delete;

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        // Alt+Space with Shift or Ctrl held, or meant for another top-level window, is passed on.
        // GA_ROOT also accepts messages to native child windows of this one. internalWinId() is
        // used because winId() would create a missing handle.
        const MSG *msg = static_cast<const MSG *>(message);
        // Bit 29: Alt is held down.
        if (msg->message != WM_SYSKEYDOWN || msg->wParam != VK_SPACE || !(msg->lParam & (LPARAM(1) << 29)) ||
            GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || !window_->internalWinId() ||
            GetAncestor(msg->hwnd, GA_ROOT) != reinterpret_cast<HWND>(window_->internalWinId()))
            return false;
        open_();
        return true;
    }

private:
    QWidget *window_;
    std::function<void()> open_;
};

} // namespace

void openOnAltSpace(QWidget *window, std::function<void()> open)
{
    // The window owns the filter as its parent, which is why the pointer is not kept.
    new AltSpaceFilter(window, std::move(open));
}

bool exec(QWidget *window, QPoint at)
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    // FALSE asks for the window's own copy of the menu, which belongs to the window and is not
    // destroyed here.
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
    // A normal window without WS_THICKFRAME, for example, gets Restore and Size greyed and Move
    // enabled.
    enable(SC_RESTORE, minimized || maximized);
    enable(SC_MOVE, !minimized && !maximized);
    enable(SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
    enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
    enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);

    QPoint native = at;
    if (const QScreen *screen = window->screen())
        native = screenfit::toNativePixels(at, screen->geometry().topLeft(), screen->devicePixelRatio());
    // TPM_RETURNCMD makes the call return the chosen command and TPM_NONOTIFY keeps the menu from
    // notifying the window, so the command has to be passed on below.
    const UINT flags = TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_RIGHTBUTTON | TPM_NONOTIFY;
    const BOOL command = TrackPopupMenu(menu, flags, native.x(), native.y(), 0, hwnd, nullptr);
    if (command == 0)
        return false;
    // Posted, not sent, so that exec() returns before the window closes or enters the system's
    // move loop.
    PostMessageW(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
    return true;
}

bool leftButtonDown()
{
    // GetAsyncKeyState() reports physical buttons, so with swapped buttons the left one is the
    // physical right.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

} // namespace nativesystemmenu
