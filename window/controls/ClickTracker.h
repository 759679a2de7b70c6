#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

// Gives a control that is not a button clicks: a left press followed by a left release
// inside the control. The second press of a double-click starts none, as on the drawn
// controls of Windows: a double-click is one click, so that a picture or a label that
// opens a page opens it once. (Push buttons count a double-click as two clicks.)
class ClickTracker : public QObject
{
public:
    // Watches `control`'s left button from now on, as its child; `clicked` runs on each
    // click. Every other button is left to the control.
    ClickTracker(QWidget *control, std::function<void()> clicked)
        : QObject(control), control_(control), clicked_(std::move(clicked))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != control_ || !control_->isEnabled() ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
             type != QEvent::MouseButtonRelease))
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        mouse->accept();
        const bool wasPressed = std::exchange(pressed_, type == QEvent::MouseButtonPress);
        if (type == QEvent::MouseButtonRelease && wasPressed &&
            control_->rect().contains(mouse->position().toPoint()))
            clicked_();
        return true;
    }

private:
    QWidget *control_;
    std::function<void()> clicked_;
    bool pressed_ = false;
};
