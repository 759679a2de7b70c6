#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class OutputLayout;
class QScreen;
class QWidget;

// Keeps a fixed-size window at the scale chosen for the screen it is on (ScreenFit.h's
// fittingRatio): before it first shows, for the screen it opens on, and again when it
// moves to another screen or its screen's size or scale changes. The scale is Qt's
// factor for that screen, changed in place: the application object, and all Qt set up
// with it, stays. The desktop's own scale is what Qt found for the screen before any
// change, as the screen's DPI has changed since, times the screen's own device pixels
// (a Wayland output's scale), now.
class WindowScale : public QObject
{
    Q_OBJECT

public:
    // `undrawable` hears of a desktop's scale at which no window can be drawn, once per
    // value: the window is then shown at 100 %.
    WindowScale(QWidget *window, std::function<void(qreal)> undrawable);

    // For the screen the window is about to open on; from then on, wherever it is.
    void fitBeforeShow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The device pixels per pixel the desktop has for `screen`, now.
    qreal desktopRatio(QScreen *screen);
    void watchScreen(QScreen *screen);
    void fitWhereItIs();
    // The factor Qt is to draw the window at on `screen`.
    qreal fittedFactor(QScreen *screen);
    void fit(QScreen *screen);
    void setQtFactor(QScreen *screen, qreal factor);
    void placeAgain(QScreen *screen, qreal factor);

    QWidget *window_;
    QSize size_;
    std::function<void(qreal)> undrawable_;
    struct Found {
        qreal factor;    // Qt's for the screen
        qreal dpiFactor; // what the screen's DPI gave then
    };
    QHash<QScreen *, Found> qtFactors_;
    OutputLayout *outputs_;
    QList<qreal> reported_;
    QPointer<QScreen> watched_;
    qreal globalFactor_ = 0;
    bool fitting_ = false;
};
