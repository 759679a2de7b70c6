#include "CompositorMove.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

CompositorMove::CompositorMove(QWidget *window) : QObject(window), window_(window) {}

CompositorMove::~CompositorMove()
{
    if (waiting_)
        finish();
}

void CompositorMove::start()
{
    if (waiting_ || !window_->isVisible())
        return;
    waiting_ = true;
    // Every control of the window would take the press itself: watched from above them.
    qApp->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
}

void CompositorMove::finish()
{
    waiting_ = false;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool CompositorMove::isOnWindow(QObject *watched) const
{
    const auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == window_;
}

void CompositorMove::handOver()
{
    finish();
    // The compositor takes the press just made as the start of a drag, and ends the move
    // when the button is let go.
    QWindow *handle = window_->windowHandle();
    if (!handle || !handle->startSystemMove())
        Q_EMIT refused();
}

bool CompositorMove::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!qobject_cast<QWidget *>(watched))
            break; // the same press reaches the window's handle first
        if (isOnWindow(watched) && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            handOver();
        else
            finish();
        return true;
    case QEvent::MouseButtonRelease: return isOnWindow(watched);
    case QEvent::ShortcutOverride:
        if (!isOnWindow(watched))
            break;
        // Taken as a key press, so that no shortcut (Alt+Space) acts meanwhile.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (!isOnWindow(watched))
            break;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: finish(); break;
        default: break;
        }
        return true;
    case QEvent::WindowDeactivate:
        if (watched == window_)
            finish();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
