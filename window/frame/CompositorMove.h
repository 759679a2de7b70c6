#pragma once

#include <QObject>

class QWidget;

// The window menu's "Move" where the window system places windows itself and a program
// can neither put the pointer anywhere nor move its own window (Wayland): the pointer
// turns into the move cursor over the window, and the next press of the left button on
// it hands the window to the compositor, which moves it while the button is held.
// Enter, Escape, a press elsewhere or losing the focus ends the wait.
class CompositorMove : public QObject
{
    Q_OBJECT
public:
    explicit CompositorMove(QWidget *window);
    ~CompositorMove() override;

    void start();

Q_SIGNALS:
    // The compositor would not take the window: moving it this way cannot be done.
    void refused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOnWindow(QObject *watched) const;
    void handOver();
    void finish();

    QWidget *window_;
    bool waiting_ = false;
};
