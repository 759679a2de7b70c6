#pragma once

#include <QMouseEvent>

#include <optional>
#include <utility>

// Turns a left press followed by a left release inside the control into a click,
// the way buttons count them, for controls that are not buttons.
class ClickTracker
{
public:
    // Whether the press was taken (a left press); others go to the base class.
    bool press(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        pressed_ = true;
        event->accept();
        return true;
    }

    // Nothing when the release is not ours (another button); otherwise whether it
    // completes a click inside `area`.
    std::optional<bool> release(QMouseEvent *event, const QRect &area)
    {
        if (event->button() != Qt::LeftButton)
            return std::nullopt;
        const bool wasPressed = std::exchange(pressed_, false);
        event->accept();
        return wasPressed && area.contains(event->position().toPoint());
    }

private:
    bool pressed_ = false;
};
