// Looks at a top-level window the way Windows itself sees it, for the tests that run the
// launcher under Wine: what the X server shows is Wine's rendering of it, which without a
// window manager need not follow every state (a minimized window stays mapped there).
//
//   window_probe.exe <caption> [restore]
//
// Finds the top-level window with that caption, restores it first when asked (what a
// click on its taskbar button does), and prints key=value lines: style and extended
// style in hex, iconic, visible, rect (left top right bottom), alpha (the layered
// window's opacity, -1 when it has none), owned (1 when another window owns it), moving
// (1 while Windows' own loop moves or sizes it, as after a press on its title bar).
// Exits with 1 when there is no such window.

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) {
        std::fputs("usage: window_probe.exe <caption> [restore]\n", stderr);
        return 2;
    }
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) {
        std::puts("found=0");
        return 1;
    }
    if (argc > 2 && lstrcmpW(argv[2], L"restore") == 0)
        ShowWindow(window, SW_RESTORE);

    RECT rect{};
    GetWindowRect(window, &rect);
    BYTE alpha = 0;
    DWORD flags = 0;
    const bool layered = GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    const bool moving = GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
                        (thread.flags & GUI_INMOVESIZE) && thread.hwndMoveSize == window;
    std::printf("found=1\nstyle=%08lx\nexstyle=%08lx\niconic=%d\nvisible=%d\nrect=%ld %ld %ld %ld\nalpha=%d\n"
                "owned=%d\nmoving=%d\n",
                static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)), IsIconic(window) ? 1 : 0,
                IsWindowVisible(window) ? 1 : 0, rect.left, rect.top, rect.right, rect.bottom,
                layered ? int(alpha) : -1, GetWindow(window, GW_OWNER) ? 1 : 0, moving ? 1 : 0);
    LocalFree(argv);
    return 0;
}
