#pragma once

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// Whether a Wayland compositor shows the windows. It then decides what a program decides
// elsewhere: where a window opens and goes (a program can neither place it nor put the
// pointer anywhere) and how opaque it is.
inline bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Keeps a popup (a list's drop-down, a menu) attached to the window it opens from: a
// Wayland compositor shows a popup that names no parent window as a window of its own.
inline void attachPopup(QWidget *popup, const QWidget *owner)
{
    QWindow *parent = owner->window()->windowHandle();
    if (!parent)
        return;
    popup->winId(); // the popup's window handle is made here if it is not yet
    if (QWindow *handle = popup->windowHandle(); handle && handle->transientParent() != parent)
        handle->setTransientParent(parent);
}
