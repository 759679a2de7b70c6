#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Moves a window without a button held down, as the system menu's "Move" does on
// Windows: the pointer jumps to a grip point of the window, the window follows the
// pointer and the arrow keys, Enter or a click sets it down and Escape puts it back.
class WindowMover : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeyStep = 8;

    explicit WindowMover(QWidget *window);

    // `grip` is in the window's coordinates.
    void start(QPoint grip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(QPoint topLeft);
    void moveBy(QPoint step);
    void finish(bool keep);

    QWidget *window_;
    bool moving_ = false;
    bool hadMouseTracking_ = false;
    QPoint origin_;       // where the window stood
    QPoint pointerStart_; // where the pointer was put, global
};
