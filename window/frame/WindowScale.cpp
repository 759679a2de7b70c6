#include "WindowScale.h"

#include "OutputLayout.h"
#include "ScreenFit.h"
#include "WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>

WindowScale::WindowScale(QWidget *window, std::function<void(qreal)> undrawable)
    : QObject(window), window_(window), size_(window->size()), undrawable_(std::move(undrawable)),
      outputs_(new OutputLayout(this))
{
    // An output's scale changed where Qt's screen tells nothing of it.
    connect(outputs_, &OutputLayout::changed, this, &WindowScale::fitWhereItIs);
    // What Qt found for every screen, before anything is changed: a screen that comes
    // later is taken as it comes.
    for (QScreen *screen : QGuiApplication::screens())
        qtFactors_.insert(screen, QHighDpiScaling::factor(screen));
    connect(qGuiApp, &QGuiApplication::screenAdded, this,
            [this](QScreen *screen) { qtFactors_.insert(screen, QHighDpiScaling::factor(screen)); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen *screen) { qtFactors_.remove(screen); });
}

void WindowScale::fitBeforeShow()
{
    if (onWayland()) {
        // The compositor chooses the output and tells only once the first frame is on it;
        // it places the window by that frame's size. The window first shows as for the
        // output where it fits smallest, which fits on any, and grows where it is larger.
        // Sizes in the compositor's layout are the outputs' own pixels times the factor.
        QScreen *smallest = window_->screen();
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->handle() && smallest && smallest->handle() &&
                fittedFactor(screen) < fittedFactor(smallest))
                smallest = screen;
        if (smallest != window_->screen())
            window_->setScreen(smallest);
    }
    fit(window_->screen());
    watchScreen(window_->screen());
    window_->installEventFilter(this);
}

bool WindowScale::eventFilter(QObject *watched, QEvent *event)
{
    // The window moved to another screen, or Qt took a size the compositor configured
    // before the move for its size at the new scale; queued, for Qt to finish taking the
    // change in.
    if (watched == window_ && (event->type() == QEvent::ScreenChangeInternal ||
                               (event->type() == QEvent::Resize && window_->size() != size_)))
        QMetaObject::invokeMethod(this, &WindowScale::fitWhereItIs, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

qreal WindowScale::desktopRatio(QScreen *screen)
{
    const auto found = qtFactors_.constFind(screen);
    const qreal qtFactor = found != qtFactors_.cend() ? *found : QHighDpiScaling::factor(screen);
    return qtFactor * screen->handle()->devicePixelRatio();
}

void WindowScale::watchScreen(QScreen *screen)
{
    if (watched_ == screen)
        return;
    if (watched_)
        disconnect(watched_, nullptr, this, nullptr);
    watched_ = screen;
    if (!screen)
        return;
    // Queued: once Qt has taken in the whole change.
    for (auto signal : {&QScreen::geometryChanged, &QScreen::availableGeometryChanged})
        connect(screen, signal, this, &WindowScale::fitWhereItIs, Qt::QueuedConnection);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &WindowScale::fitWhereItIs,
            Qt::QueuedConnection);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &WindowScale::fitWhereItIs,
            Qt::QueuedConnection);
}

void WindowScale::fitWhereItIs()
{
    QScreen *screen = window_->screen();
    watchScreen(screen);
    fit(screen);
}

qreal WindowScale::fittedFactor(QScreen *screen)
{
    const QPlatformScreen *platform = screen->handle();
    const qreal platformRatio = platform->devicePixelRatio();
    qreal desktop = desktopRatio(screen);
    if (!screenfit::drawableRatio(desktop)) {
        if (!reported_.contains(desktop)) {
            reported_ << desktop;
            undrawable_(desktop);
        }
        desktop = 1;
    }
    // In the surface's own pixels, as the compositor lays the window out.
    const int layoutPixels = outputs_->layoutPixelsPerSurfacePixel(screen);
    const QSize available = platform->availableGeometry().size();
    const QSize area(available.width() / layoutPixels, available.height() / layoutPixels);
    return screenfit::fittingRatio(size_, area, desktop, platformRatio) / platformRatio;
}

void WindowScale::fit(QScreen *screen)
{
    if (fitting_ || !screen || !screen->handle())
        return;
    fitting_ = true;
    const qreal factor = fittedFactor(screen);
    if (!qFuzzyCompare(QHighDpiScaling::factor(screen), factor))
        setQtFactor(screen, factor);
    // Also where the screen kept its factor: the window came from another screen.
    placeAgain(screen, factor);
    fitting_ = false;
}

void WindowScale::setQtFactor(QScreen *screen, qreal factor)
{
    // Qt multiplies a screen's factor by its global one (QT_SCALE_FACTOR), which it does
    // not tell: found once, with the screen at 1. Until a factor other than 1 has been
    // set, Qt takes a screen's 1 for "the desktop's own".
    if (globalFactor_ == 0) {
        QHighDpiScaling::setScreenFactor(screen, 2);
        QHighDpiScaling::setScreenFactor(screen, 1);
        globalFactor_ = QHighDpiScaling::factor(screen);
    }
    QHighDpiScaling::setScreenFactor(screen, factor / globalFactor_);
}

// A window already shown keeps its size in the screen's pixels through a change of scale
// or of screen: it is given its own size at the new one, and where it now overhangs its
// screen, placed as at start. On Wayland the compositor alone places windows.
void WindowScale::placeAgain(QScreen *screen, qreal factor)
{
    QWindow *native = window_->windowHandle();
    if (!native || !native->handle() || !window_->isVisible() ||
        native->handle()->geometry().size() == size_ * factor)
        return;
    native->handle()->propagateSizeHints();
    if (onWayland()) {
        // The widget too: Qt may have taken the size the compositor configured meanwhile.
        native->resize(size_);
        window_->resize(size_);
        return;
    }
    QRect frame(window_->pos(), size_);
    const QRect area = screen->availableGeometry();
    if (!area.contains(frame))
        frame.moveTopLeft(screenfit::centredPlace(size_, area));
    window_->setGeometry(frame);
}
