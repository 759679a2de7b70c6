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

namespace
{
// The factor Qt takes from the screen's DPI, where it takes one (see desktopRatio).
qreal platformDpiFactor(const QScreen *screen)
{
    const QPlatformScreen *platform = screen->handle();
    return QHighDpiScaling::roundScaleFactor(platform->logicalDpi().first / platform->logicalBaseDpi().first);
}
} // namespace

WindowScale::WindowScale(QWidget *window, std::function<void(qreal)> undrawable)
    : QObject(window), window_(window), size_(window->size()), undrawable_(std::move(undrawable)),
      outputs_(new OutputLayout(this))
{
    // An output's scale changed where Qt's screen tells nothing of it.
    connect(outputs_, &OutputLayout::changed, this, &WindowScale::fitWhereItIs);
    // What Qt found for every screen, before anything is changed, and the factor the
    // screen's DPI gave it then: a screen that comes later is taken as it comes.
    const auto keep = [this](QScreen *screen) {
        if (screen->handle())
            qtFactors_.insert(screen, {QHighDpiScaling::factor(screen), platformDpiFactor(screen)});
    };
    for (QScreen *screen : QGuiApplication::screens())
        keep(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, keep);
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
    } else {
        // The desktop's main monitor, where its panel and the windows of programs just
        // started are: left to itself, Qt would take the one under the window's size
        // laid from (0, 0), the leftmost.
        window_->setScreen(QGuiApplication::primaryScreen());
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
    qreal qtFactor = QHighDpiScaling::factor(screen);
    const auto found = qtFactors_.constFind(screen);
    if (found != qtFactors_.cend()) {
        qtFactor = found->factor;
        // A desktop changes its DPI for running programs (Xft/DPI of XSETTINGS, a
        // Windows display's scale), which Qt follows where its factor came from the
        // logical DPI: not where the user gave factors of his own or the physical DPI.
        static const bool fromLogicalDpi =
            qEnvironmentVariableIsEmpty("QT_SCREEN_SCALE_FACTORS") &&
            qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") != QLatin1String("0") &&
            qEnvironmentVariableIsEmpty("QT_USE_PHYSICAL_DPI");
        if (fromLogicalDpi && found->dpiFactor > 0)
            qtFactor *= platformDpiFactor(screen) / found->dpiFactor;
    }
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
    if (!qFuzzyCompare(QHighDpiScaling::factor(screen), factor)) {
        setQtFactor(screen, factor);
        // The compositor takes the window's new size with its next frame: where only the
        // output's scale changed, the window's own size stayed, and nothing asks for one.
        if (onWayland() && window_->isVisible())
            window_->update();
    }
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
    // Where the widget kept its place and size (the desktop's DPI changed, not the
    // screen), it asks nothing of the native window.
    if (native->handle()->geometry().size() != size_ * factor)
        native->setGeometry(frame);
}
