#include "SkinFrame.h"

#include "AccessibilityBus.h"
#include "CompositorMove.h"
#include "ScreenFit.h"
#include "ScreenPixels.h"
#include "SystemMenu.h"
#include "SystemMenuButton.h"
#include "TitleButton.h"
#include "WindowMover.h"
#include "WindowSystem.h"

#ifdef Q_OS_WIN
#include "NativeSystemMenu.h"
#include <QCursor>
#include <QElapsedTimer>
#endif

#include <QAccessible>
#include <QAccessibleWidget>
#ifdef LAUNCHER_ATSPI
#include "AtSpiEvent.h"
#endif
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleHints>
#include <QWindow>

namespace
{

constexpr int kCaptionGap = 6;

constexpr Qt::WindowFlags kFrameFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The design gives the translucency as the form's alpha-blend value out of 255;
// windowOpacity() would round it down to 249.
qreal designOpacity(const QWidget *form)
{
    if (!form->property("alphaBlend").toBool())
        return form->windowOpacity();
    return form->property("alphaBlendValue").toInt() / 255.0;
}

// To a screen reader the window is a frame named by its caption, as a window of the
// desktop is: a plain widget would be a filler, which a reader neither names nor reads
// the title of. Minimized, it keeps its name (Qt would name it by its empty icon text)
// and is not showing, so that a reader's review of it finds nothing on the screen.
class FrameAccessible : public QAccessibleWidget
{
public:
    explicit FrameAccessible(QWidget *frame) : QAccessibleWidget(frame, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Qt tells the change of "active" as the window is minimized while it still
        // reports itself active, so a reader heard it activated as it went, took it for
        // the window the user is in, and read on in it.
        if (widget()->isMinimized()) {
            state.invisible = true;
            state.active = false;
        }
        return state;
    }
};

// Qt's bridge passes no change of "invisible" on, and a reader that keeps the states it read
// would still take the minimized window for shown: "showing" and "visible" are told on Qt's
// own connection to the accessibility bus, where the reader expects our objects' events.
void tellShown(QWidget *frame, bool shown)
{
#ifdef LAUNCHER_ATSPI
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(frame);
    for (const char *state : {"showing", "visible"})
        atspievent::send(object, QStringLiteral("StateChanged"), QString::fromLatin1(state), shown ? 1 : 0,
                         object);
#else
    Q_UNUSED(frame)
    Q_UNUSED(shown)
#endif
}

QAccessibleInterface *frameAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("SkinFrame") && object->isWidgetType())
        return new FrameAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

SkinFrame::SkinFrame(QWidget *parent)
    : QWidget(parent, kFrameFlags), menuButton_(new SystemMenuButton(this)),
      minimize_(new TitleButton(TitleButton::Kind::Minimize, this)),
      close_(new TitleButton(TitleButton::Kind::Close, this))
{
    static const bool factoryInstalled =
        (QAccessible::installFactory(frameAccessible), screenpixels::answerInScreenPixels(),
         accessibilitybus::followRestarts(), true);
    Q_UNUSED(factoryInstalled)
    menuButton_->setObjectName(QStringLiteral("systemMenuButton"));
    minimize_->setObjectName(QStringLiteral("minimizeButton"));
    close_->setObjectName(QStringLiteral("closeButton"));
    connect(menuButton_, &SystemMenuButton::pressed, this, &SkinFrame::iconPressed);
    connect(minimize_, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(close_, &QAbstractButton::clicked, this, &QWidget::close);
    // Before any control of the form sees it: a focused button would take Alt+Space as Space.
    auto *altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(altSpace, &QShortcut::activated, this, &SkinFrame::showSystemMenuAtIcon);
#ifdef Q_OS_WIN
    nativesystemmenu::openOnAltSpace(this, [this] { showSystemMenuAtIcon(); });
#endif
    // A screen reader's press on the icon: once its call has returned.
    connect(menuButton_, &SystemMenuButton::menuRequested, this, &SkinFrame::showSystemMenuAtIcon,
            Qt::QueuedConnection);
    fitToForm();
    updateButtonColours();
    watchScreens();
}

void SkinFrame::watchScreens()
{
    // Queued: by then Qt has moved the window off a screen that went.
    const auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &SkinFrame::keepTitleBarOnScreens,
                Qt::QueuedConnection);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, watch);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SkinFrame::keepTitleBarOnScreens,
            Qt::QueuedConnection);
}

// A screen that shrank or went may leave the title bar where no click reaches it, and
// with no window manager nothing brings the window back. It is then placed as at start
// on the screen it is on; a window the user left anywhere reachable stays where it is.
void SkinFrame::keepTitleBarOnScreens()
{
    const QScreen *where = screen();
    if (!where || !isVisible() || isMinimized() || onWayland())
        return;
    const QRect own = where->availableGeometry();
    if (!screenfit::titleBarReachable(geometry(), skin().titleHeight, own, screenfit::desktopAreas(this)))
        move(screenfit::centredPlace(size(), own));
}

void SkinFrame::setForm(QWidget *form)
{
    if (form_)
        form_->removeEventFilter(this);
    form_ = form;
    if (form) {
        // Read before reparenting: a child widget reports no opacity of its own.
        const QString title = form->windowTitle();
        const QIcon icon = form->windowIcon();
        const qreal opacity = designOpacity(form);
        form->setParent(this);
        form->installEventFilter(this);
        // The frame lives for its form: a form its owner destroys first takes the frame
        // along (later, so never inside the frame's own deletion of its children).
        connect(form, &QObject::destroyed, this, &QObject::deleteLater);
        setWindowTitle(title);
        setWindowIcon(icon);
        // A Wayland compositor draws windows as opaque as it likes; Qt only warns there.
        if (!onWayland())
            setWindowOpacity(opacity);
        form->show();
    }
    fitToForm();
}

QRect SkinFrame::titleBarRect() const
{
    return {0, 0, width(), skin().titleHeight};
}

QRect SkinFrame::clientRect() const
{
    const SkinValues &s = skin();
    return {s.frameWidth, s.titleHeight, width() - 2 * s.frameWidth, height() - s.titleHeight - s.frameWidth};
}

void SkinFrame::fitToForm()
{
    const SkinValues &s = skin();
    const QSize client = form_ ? form_->size() : QSize(0, 0);
    setFixedSize(client.width() + 2 * s.frameWidth, client.height() + s.titleHeight + s.frameWidth);
    if (form_)
        form_->move(s.frameWidth, s.titleHeight);
    placeButtons();
}

void SkinFrame::placeButtons()
{
    const SkinValues &s = skin();
    const QSize size = close_->sizeHint();
    const int top = (s.titleHeight - size.height()) / 2;
    close_->setGeometry(width() - s.frameWidth - size.width(), top, size.width(), size.height());
    minimize_->setGeometry(close_->x() - size.width(), top, size.width(), size.height());
    // Centred on where the icon is drawn: the left edge of the title bar, past the border.
    const QSize iconButton = menuButton_->sizeHint();
    menuButton_->setGeometry(s.frameWidth + (SystemMenuButton::kIconSize - iconButton.width()) / 2,
                             (s.titleHeight - iconButton.height()) / 2, iconButton.width(),
                             iconButton.height());
}

QPoint SkinFrame::systemMenuAnchor() const
{
    return {menuButton_->geometry().left(), skin().titleHeight};
}

void SkinFrame::showSystemMenu(QPoint at, bool byKeyboard)
{
#ifdef Q_OS_WIN
    Q_UNUSED(byKeyboard)
    nativesystemmenu::exec(this, at);
#else
    if (!menu_) {
        menu_ = new SystemMenu(this);
        menu_->setSkin(sharedSkin());
        menu_->installEventFilter(this);
        // Once the menu is gone and has let go of the pointer.
        connect(menu_, &SystemMenu::moveRequested, this, &SkinFrame::startMove, Qt::QueuedConnection);
    }
    menu_->setMoveAvailable(!compositorRefusedMove_);
    menu_->setAttribute(Qt::WA_NoMouseReplay, false);
    menu_->openAt(at, byKeyboard);
#endif
}

void SkinFrame::showSystemMenuAtIcon()
{
    // Alt+Space, or a screen reader's press on the icon.
    showSystemMenu(mapToGlobal(systemMenuAnchor()), true);
}

bool SkinFrame::isSecondIconPress(quint64 timestamp) const
{
    const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return lastIconPress_ && timestamp >= *lastIconPress_ && timestamp - *lastIconPress_ <= interval;
}

void SkinFrame::iconPressed(quint64 timestamp)
{
    // A double click on the icon closes the window, as on Windows.
    if (isSecondIconPress(timestamp)) {
        lastIconPress_.reset();
        close();
        return;
    }
    lastIconPress_ = timestamp;
#ifdef Q_OS_WIN
    // The menu's own loop takes the second press of a double click: it is still down here.
    QElapsedTimer shown;
    shown.start();
    if (!nativesystemmenu::exec(this, mapToGlobal(systemMenuAnchor())) &&
        nativesystemmenu::leftButtonDown() &&
        shown.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        menuButton_->rect().contains(menuButton_->mapFromGlobal(QCursor::pos())))
        close();
#else
    showSystemMenu(mapToGlobal(systemMenuAnchor()));
#endif
}

// While our menu is open it takes every press. One on the icon closes the menu and goes
// no further (the icon would open it again), or, soon after the press that opened it,
// closes the window.
void SkinFrame::pressOnIconEndsMenu(QEvent *event)
{
    const auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() != Qt::LeftButton || menu_->rect().contains(press->position().toPoint()) ||
        !menuButton_->rect().contains(menuButton_->mapFromGlobal(press->globalPosition().toPoint())))
        return;
    menu_->setAttribute(Qt::WA_NoMouseReplay);
    if (isSecondIconPress(press->timestamp()))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    lastIconPress_.reset();
}

void SkinFrame::startMove()
{
    if (onWayland()) {
        startCompositorMove();
        return;
    }
    if (!mover_)
        mover_ = new WindowMover(this);
    mover_->start(QPoint(width() / 2, skin().titleHeight / 2));
}

void SkinFrame::startCompositorMove()
{
    if (!compositorMove_) {
        compositorMove_ = new CompositorMove(this);
        // Greyed from then on, as Windows greys what cannot be done.
        connect(compositorMove_, &CompositorMove::refused, this, [this] { compositorRefusedMove_ = true; });
    }
    compositorMove_->start();
}

void SkinFrame::updateButtonColours()
{
    const SkinValues &s = skin();
    const QColor glyph = QColor::fromRgb(isActiveWindow() ? s.titleActiveText : s.titleInactiveText);
    minimize_->setGlyphColour(glyph);
    close_->setGlyphColour(glyph);
}

void SkinFrame::skinChanged()
{
    if (menu_)
        menu_->setSkin(sharedSkin());
    fitToForm();
    updateButtonColours();
    update();
}

bool SkinFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The popup gets the second press of a double click only as the double click.
    if (watched == menu_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        pressOnIconEndsMenu(event);
    if (watched == form_) {
        switch (event->type()) {
        case QEvent::WindowTitleChange: setWindowTitle(form_->windowTitle()); break;
        case QEvent::WindowIconChange:
            // Our own icon change reaches the form too; only a new icon is passed on.
            if (form_->windowIcon().cacheKey() != windowIcon().cacheKey())
                setWindowIcon(form_->windowIcon());
            break;
        case QEvent::Resize: fitToForm(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SkinFrame::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActivationChange:
        updateButtonColours();
        update();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange: update(titleBarRect()); break;
    case QEvent::WindowStateChange:
        if (QAccessible::isActive() &&
            (static_cast<QWindowStateChangeEvent *>(event)->oldState() ^ windowState()) &
                Qt::WindowMinimized) {
            QAccessible::State shown;
            shown.invisible = true;
            QAccessibleStateChangeEvent change(this, shown);
            QAccessible::updateAccessibility(&change);
            tellShown(this, !isMinimized());
        }
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

void SkinFrame::setVisible(bool visible)
{
    // Centred on the screen at every start, whatever a window manager would do, and its
    // title bar on the screen where the window is larger; placed before the native window
    // is made, since a move right after it can leave Qt with the place a reparenting
    // window manager passes the window through, (0, 0).
    if (visible && !placed_) {
        placed_ = true;
        if (const QScreen *where = screen()) {
            move(screenfit::centredPlace(size(), where->availableGeometry()));
        }
    }
    QWidget::setVisible(visible);
}

void SkinFrame::showEvent(QShowEvent *event)
{
    // The window opens active, its tabs holding the keyboard focus, also where no
    // window manager hands the focus to a new window.
    if (!activated_) {
        activated_ = true;
        activateWindow();
    }
    QWidget::showEvent(event);
}

void SkinFrame::paintEvent(QPaintEvent *)
{
    const SkinValues &s = skin();
    const bool active = isActiveWindow();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(active ? s.titleActive : s.titleInactive));
    painter.fillRect(clientRect(), QColor::fromRgb(s.background));

    // The icon itself is the system menu button's; the caption starts past it.
    const int captionLeft =
        s.frameWidth + (windowIcon().isNull() ? 0 : SystemMenuButton::kIconSize + kCaptionGap);

    painter.setFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    painter.setPen(QColor::fromRgb(active ? s.titleActiveText : s.titleInactiveText));
    const QRect captionBox(captionLeft, 0, minimize_->x() - kCaptionGap - captionLeft, s.titleHeight);
    const QString caption =
        painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, qMax(0, captionBox.width()));
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void SkinFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !titleBarRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; without one, we do.
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
        return;
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void SkinFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(screenfit::keepGripOnScreens(event->globalPosition().toPoint() - dragOffset_, dragOffset_,
                                      screenfit::desktopAreas(this)));
}

void SkinFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void SkinFrame::keyPressEvent(QKeyEvent *event)
{
    // Window managers and Windows close on Alt+F4 before we see it; without one, we do.
    if (event->keyCombination() == QKeyCombination(Qt::AltModifier, Qt::Key_F4)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkinFrame::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click on the title bar gives the window menu, where the pointer is.
    if (event->reason() == QContextMenuEvent::Mouse && titleBarRect().contains(event->pos())) {
        event->accept();
        showSystemMenu(event->globalPos());
        return;
    }
    QWidget::contextMenuEvent(event);
}

void SkinFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on the title maximizes most windows; this one stays as it is.
    event->accept();
}
