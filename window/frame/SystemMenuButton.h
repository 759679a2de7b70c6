#pragma once

#include <QWidget>

// The window's icon at the left end of the skinned title bar. As on Windows, a press
// on it opens the window menu and a second press soon after closes the window; the
// frame decides which, from the presses' times.
class SystemMenuButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 16;

    explicit SystemMenuButton(QWidget *parent);

    QSize sizeHint() const override;

    // What a screen reader's "press" does: opens the menu, as Alt+Space would.
    void requestMenu() { Q_EMIT menuRequested(); }

Q_SIGNALS:
    // `timestamp` is the press's, in milliseconds.
    void pressed(quint64 timestamp);
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    quint64 lastPress_ = 0;
};
