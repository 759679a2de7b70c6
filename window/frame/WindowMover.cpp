#include "WindowMover.h"

#include "ScreenFit.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

WindowMover::WindowMover(QWidget *window) : QObject(window), window_(window) {}

void WindowMover::start(QPoint grip)
{
    if (moving_ || !window_->isVisible())
        return;
    moving_ = true;
    origin_ = window_->pos();
    pointerStart_ = window_->mapToGlobal(grip);
    QCursor::setPos(window_->screen(), pointerStart_);
    // Without a button held the window sees plain pointer motion only when it tracks it.
    hadMouseTracking_ = window_->hasMouseTracking();
    window_->setMouseTracking(true);
    window_->installEventFilter(this);
    window_->grabMouse(Qt::SizeAllCursor);
    window_->grabKeyboard();
}

// As on Windows, the grip stays on a screen: the window never goes where the pointer
// cannot follow to take it back.
void WindowMover::moveTo(QPoint topLeft)
{
    window_->move(
        screenfit::keepGripOnScreens(topLeft, pointerStart_ - origin_, screenfit::desktopAreas(window_)));
}

void WindowMover::moveBy(QPoint step)
{
    // The pointer goes along, so that the next motion carries on from here.
    const QPoint before = window_->pos();
    moveTo(before + step);
    QCursor::setPos(window_->screen(), QCursor::pos(window_->screen()) + window_->pos() - before);
}

void WindowMover::finish(bool keep)
{
    moving_ = false;
    window_->releaseKeyboard();
    window_->releaseMouse();
    window_->removeEventFilter(this);
    window_->setMouseTracking(hadMouseTracking_);
    if (!keep)
        window_->move(origin_);
}

bool WindowMover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || !moving_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        moveTo(origin_ + static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pointerStart_);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: finish(true); return true;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: return true;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left: moveBy({-kKeyStep, 0}); break;
        case Qt::Key_Right: moveBy({kKeyStep, 0}); break;
        case Qt::Key_Up: moveBy({0, -kKeyStep}); break;
        case Qt::Key_Down: moveBy({0, kKeyStep}); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: finish(true); break;
        case Qt::Key_Escape: finish(false); break;
        default: break;
        }
        return true;
    case QEvent::Hide:
    case QEvent::WindowDeactivate: finish(true); return false;
    default: return QObject::eventFilter(watched, event);
    }
}
