/*
 * Wraps a plain form in a SkinFrame and checks the result from outside: geometry, painted pixels,
 * window state, the system menu and what a screen reader is told. Tests that send input first show
 * the frame and wait until it is exposed or active, then find its controls and menu by object
 * name. Some effects come only through the event loop, so those checks retry instead of comparing
 * once. The posed window system is shared by the whole process and is reset after each test. Order
 * matters only at the end, where the last test runs the application's loop until it quits.
 */
#include "SkinFrame.h"
#include "SystemMenu.h"
#include "WindowSystem.h"
#include "testing/pixels.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The skinned window frame around a form of the window's size.
class SkinFrameTest : public QObject
{
    Q_OBJECT

    static inline const QString kCaption = QStringLiteral("KAVORIN Zumtrix Бесплатная 1.2");

    // One solid colour, so a single pixel read anywhere inside the drawn icon is pure red however
    // the icon is scaled.
    static QIcon redIcon()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    }

    // A design-sized form, given what the design gives the window.
    static QWidget *makeForm()
    {
        // Made without a parent: setForm puts it under the frame, which then deletes it along with
        // its other children.
        auto *form = new QWidget;
        form->resize(601, 539);
        form->setWindowTitle(kCaption);
        form->setWindowIcon(redIcon());
        // Dynamic properties, which the frame reads by name: 250 of 255 must become a window
        // opacity of about 0.98.
        form->setProperty("alphaBlend", true);
        form->setProperty("alphaBlendValue", 250);
        return form;
    }

    // The form goes in before the frame is shown, so the frame already has its final size when it
    // opens. The caller owns the frame and through it the form.
    static std::unique_ptr<SkinFrame> frameAround(QWidget *form)
    {
        auto frame = std::make_unique<SkinFrame>();
        frame->setForm(form);
        return frame;
    }

    // The window menu, opened at the title bar's icon as a click there opens it.
    static SystemMenu *openSystemMenu(SkinFrame &frame)
    {
        // The anchor is in the frame's coordinates while showSystemMenu takes a global point. The
        // menu returned is a child of the frame and must not be used after it is gone.
        frame.showSystemMenu(frame.mapToGlobal(frame.systemMenuAnchor()));
        return frame.findChild<SystemMenu *>(QStringLiteral("systemMenu"));
    }

private Q_SLOTS:
    // QTest calls this after every test and every data row, failed ones included, so a check that
    // returns early cannot leave its pose to the next test.
    void cleanup() { poseAsWindowSystem(std::nullopt); }

    void frameIsTitleBarAndBorderAroundTheForm()
    {
        QWidget *form = makeForm();
        auto *child = new QWidget(form);
        // Reaches two pixels above the form and one past its right edge, to show that framing
        // neither moves nor trims what the form holds.
        child->setGeometry(1, -2, 601, 523);
        const auto frame = frameAround(form);

        // Width is 8 + 601 + 8 = 617 and height is 30 + 539 + 8 = 577: the title bar takes the
        // place of a top border.
        QCOMPARE(frame->size(), QSize(601 + 16, 539 + 38));
        // Equal limits are what make the window's size fixed.
        QCOMPARE(frame->minimumSize(), frame->maximumSize());
        QCOMPARE(frame->titleBarRect(), QRect(0, 0, 617, 30));
        QCOMPARE(form->parentWidget(), frame.get());
        QCOMPARE(form->geometry(), QRect(8, 30, 601, 539));
        QCOMPARE(child->geometry(), QRect(1, -2, 601, 523));
        QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // Every title bar and border a skin may give keeps the form whole beside them and the
    // title buttons whole within the bar.
    void frameFollowsTheSkinsSizes_data()
    {
        QTest::addColumn<int>("titleHeight");
        QTest::addColumn<int>("frameWidth");
        QTest::addRow("sizes of the internal skin") << 30 << 8;
        QTest::addRow("title bar as high as its buttons") << 24 << 8;
        QTest::addRow("highest title bar") << 64 << 8;
        QTest::addRow("thinnest border") << 30 << 4;
        QTest::addRow("widest border") << 30 << 16;
    }

    void frameFollowsTheSkinsSizes()
    {
        QFETCH(int, titleHeight);
        QFETCH(int, frameWidth);
        // Starting from the internal skin keeps every other value valid, so only the two sizes
        // differ between rows.
        SkinValues values = SkinValues::internal();
        values.titleHeight = titleHeight;
        values.frameWidth = frameWidth;
        auto *form = new QWidget;
        form->resize(200, 120);
        const auto frame = std::make_unique<SkinFrame>();
        // The skin is set before the form here, so the layout made for the form must already use
        // its sizes.
        frame->setSkin(std::make_shared<const SkinValues>(values));
        frame->setForm(form);

        QCOMPARE(frame->titleBarRect(), QRect(0, 0, frame->width(), titleHeight));
        QCOMPARE(form->geometry(), QRect(QPoint(frameWidth, titleHeight), QSize(200, 120)));
        // With a title of 64 and a border of 8 this gives 200 + 16 = 216 by 120 + 64 + 8 = 192.
        QCOMPARE(frame->size(), QSize(200 + 2 * frameWidth, 120 + titleHeight + frameWidth));
        for (const char *name : {"systemMenuButton", "minimizeButton", "closeButton"}) {
            // A rectangle contains another that shares its edges, so a button exactly as high as
            // the bar still passes.
            const auto *button = frame->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(button && frame->titleBarRect().contains(button->geometry()), name);
        }
    }

    void captionIconAndOpacityComeFromTheForm()
    {
        QWidget *form = makeForm();
        const auto frame = frameAround(form);
        QCOMPARE(frame->windowTitle(), kCaption);
        // QIcon has no comparison operator; equal cache keys mean that both hold the same icon
        // data.
        QCOMPARE(frame->windowIcon().cacheKey(), form->windowIcon().cacheKey());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // Opacity is read from the native window, which exists only once the frame has been shown,
        // so this checks what reached the platform.
        QCOMPARE(frame->windowHandle()->opacity(), 250 / 255.0);
        QCOMPARE(frame->windowHandle()->title(), kCaption);

        // Changed after setForm, so a frame that copied the caption and icon only once would fail
        // from here on.
        form->setWindowTitle(QStringLiteral("другой"));
        QCOMPARE(frame->windowTitle(), QStringLiteral("другой"));
        QPixmap blue(32, 32);
        blue.fill(Qt::blue);
        form->setWindowIcon(QIcon(blue));
        QCOMPARE(frame->windowIcon().cacheKey(), form->windowIcon().cacheKey());
    }

    void titleBarColoursFollowActivation()
    {
        const auto frame = frameAround(makeForm());
        frame->show();
        frame->activateWindow();
        // The colours depend on activation, so the picture may be taken only once the window
        // really is active.
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QImage shot = pixels::grab(frame.get());
        QCOMPARE(pixels::at(shot, 300, 2), QRgb(0x00A9DA));
        QCOMPARE(pixels::at(shot, 2, 300), QRgb(0x00A9DA));   // left border
        // The frame is 577 high with a border of 8, so the bottom border covers rows 569 to 576.
        QCOMPARE(pixels::at(shot, 300, 572), QRgb(0x00A9DA)); // bottom border
        QCOMPARE(pixels::at(shot, 12, 15), QRgb(0xFF0000));   // the icon
        const QRect captionBox(30, 0, 300, 30);
        // Smoothed glyph edges blend with the background, so it is enough that some pixel in the
        // box has the pure text colour. A null result means that none has.
        const auto caption = pixels::inkWhere(
            shot, [](QRgb rgb) { return rgb == 0xFFFFFF; }, captionBox);
        QVERIFY(!caption.isNull());

        // A second window takes the activation away; it must stay alive until the inactive picture
        // has been checked.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!frame->isActiveWindow());
        // The first picture is a snapshot and does not follow the window, so the inactive look
        // needs a new one.
        shot = pixels::grab(frame.get());
        QCOMPARE(pixels::at(shot, 300, 2), QRgb(0x77A1B2));
        QVERIFY(!pixels::inkWhere(
                     shot, [](QRgb rgb) { return rgb == 0xCBE0E9; }, captionBox)
                     .isNull());
        // The active white must also be gone: finding the inactive colour alone would not rule out
        // a caption drawn in both.
        QVERIFY(pixels::inkWhere(
                    shot, [](QRgb rgb) { return rgb == 0xFFFFFF; }, captionBox)
                    .isNull());
    }

    void centredOnTheScreenWhenShown()
    {
        const auto frame = frameAround(makeForm());
        // Puts the frame away from the centre first, so that only showing it can have centred it.
        frame->move(0, 0);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const QRect area = frame->screen()->availableGeometry();
        // Centres are compared in whole pixels: on a 1024x768 area the frame opens at 203, 95, and
        // both centres are 511, 383.
        QCOMPARE(frame->geometry().center(), area.center());
    }

    void draggingTheTitleBarMovesTheWindow_data()
    {
        QTest::addColumn<QPoint>("grip");
        QTest::addColumn<bool>("moves");
        QTest::addRow("title bar") << QPoint(300, 15) << true;
        QTest::addRow("bottom border") << QPoint(300, 572) << false;
    }

    void draggingTheTitleBarMovesTheWindow()
    {
        QFETCH(QPoint, grip);
        QFETCH(bool, moves);
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const QPoint before = frame->pos();
        // The offscreen platform has no window manager to hand the move to.
        QTest::mousePress(frame.get(), Qt::LeftButton, {}, grip);
        // The point is relative to the frame, which has not moved yet, so the pointer travels
        // exactly 40, 25 on the desktop.
        QTest::mouseMove(frame.get(), grip + QPoint(40, 25));
        // Once the title bar has been dragged, the same local point lies another 40, 25 further on
        // the desktop, yet the release must not move the window again.
        QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, grip + QPoint(40, 25));
        QCOMPARE(frame->pos(), moves ? before + QPoint(40, 25) : before);
    }

    void doubleClickOnTheTitleDoesNotMaximize()
    {
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const QRect before = frame->geometry();
        // A double click also contains ordinary presses and releases on the title bar, so these
        // must not shift the window either.
        QTest::mouseDClick(frame.get(), Qt::LeftButton, {}, QPoint(300, 15));
        QVERIFY(!frame->isMaximized());
        QCOMPARE(frame->geometry(), before);
    }

    void systemMenuOpensAtTheIconTheTitleBarAndAltSpace_data()
    {
        // The number picks the case of the switch in the test: 0 clicks the icon, 1 right-clicks
        // the bar, 2 presses Alt+Space.
        QTest::addColumn<int>("opener");
        QTest::addRow("icon click") << 0;
        QTest::addRow("right click on the title bar") << 1;
        QTest::addRow("Alt+Space on a focused button") << 2;
    }

    void systemMenuOpensAtTheIconTheTitleBarAndAltSpace()
    {
        QFETCH(int, opener);
        QWidget *form = makeForm();
        // Space normally presses a focused button, so this one shows whether Alt+Space was taken
        // before it got there.
        auto *focused = new QPushButton(QStringLiteral("Лайки"), form);
        const auto frame = frameAround(form);
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        focused->setFocus();
        QSignalSpy pressed(focused, &QPushButton::pressed);
        auto *icon = frame->findChild<QWidget *>(QStringLiteral("systemMenuButton"));
        QVERIFY(icon);
        const QPoint title(300, 15);
        switch (opener) {
        case 0: QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center()); break;
        case 1: {
            // What the platform makes of a right click; QTest's click sends only the press.
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, title, frame->mapToGlobal(title));
            QApplication::sendEvent(frame.get(), &rightClick);
            break;
        }
        case 2: QTest::keyClick(focused, Qt::Key_Space, Qt::AltModifier); break;
        }
        // The menu object has to exist as soon as the input has been handled; only its appearing
        // on screen may take a few turns of the event loop.
        auto *menu = frame->findChild<SystemMenu *>(QStringLiteral("systemMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // A right click opens the menu at the pointer, the other two at the icon's left edge just
        // below the bar, which is 30 high.
        QCOMPARE(menu->pos(), frame->mapToGlobal(opener == 1 ? title : QPoint(icon->x(), 30)));
        QCOMPARE(pressed.count(), 0);
        menu->hide();
    }

    void systemMenuEntriesFollowTheWindowState_data()
    {
        QTest::addColumn<QString>("before");
        // One flag per entry in menu order, the separator left out: restore, move, size, minimize,
        // maximize, close. Size and maximize are off in every row, since the window has a fixed
        // size.
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addRow("normal") << QString() << QList<bool>{false, true, false, true, false, true};
        QTest::addRow("minimized") << QStringLiteral("minimize")
                                   << QList<bool>{true, false, false, false, false, true};
        // Greyed from then on, as Windows greys what cannot be done.
        QTest::addRow("after a compositor refused the move")
            << QStringLiteral("compositor refuses move")
            << QList<bool>{false, false, false, true, false, true};
    }

    void systemMenuEntriesFollowTheWindowState()
    {
        QFETCH(QString, before);
        QFETCH(QList<bool>, enabled);
        const bool minimized = before == QStringLiteral("minimize");
        const bool compositor = before == QStringLiteral("compositor refuses move");
        // The offscreen platform, like a compositor without interactive moves, refuses to
        // move the window for us.
        if (compositor)
            poseAsWindowSystem(QStringLiteral("wayland"));
        // Made after the pose is set, so whatever the frame asks about the window system while it
        // is built or shown gets the posed answer.
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        if (minimized)
            frame->showMinimized();
        if (compositor) {
            // This menu serves only to start a move that will be refused; the states compared
            // below are read after a later opening.
            SystemMenu *first = openSystemMenu(*frame);
            first->hide();
            // The offscreen platform deactivates the window as its popup goes, which would
            // end the wait for the press at once; that is over before the move starts.
            QCoreApplication::processEvents();
            first->action(SystemMenu::Entry::Move)->trigger();
            // The press on the window that hands it to the compositor, once the move waits.
            const auto cursor = [] {
                // There is no override cursor unless one was set. Mapping that case to the arrow
                // lets one comparison tell a waiting move from a finished one.
                const QCursor *shown = QGuiApplication::overrideCursor();
                return shown ? shown->shape() : Qt::ArrowCursor;
            };
            // The move starts waiting only after the trigger has returned. A click sent earlier
            // would be an ordinary one and nothing would be refused.
            QTRY_COMPARE(cursor(), Qt::SizeAllCursor);
            QTest::mouseClick(frame.get(), Qt::LeftButton, {}, QPoint(300, 15));
            // Compared once, without retrying: the refusal must have ended the wait by the time
            // the click returns.
            QCOMPARE(cursor(), Qt::ArrowCursor);
        }
        SystemMenu *menu = openSystemMenu(*frame);
        QVERIFY(menu);

        QStringList texts;
        QList<bool> states;
        for (const QAction *action : menu->actions()) {
            // A separator adds a text but no state, so a full menu gives seven texts and six
            // states.
            if (action->isSeparator()) {
                texts << QStringLiteral("-");
                continue;
            }
            texts << action->text();
            states << action->isEnabled();
        }
        // The tab in the last text sets Alt+F4 apart in the menu's shortcut column.
        QCOMPARE(texts, (QStringList{QStringLiteral("Восстановить"), QStringLiteral("Переместить"),
                                     QStringLiteral("Размер"), QStringLiteral("Свернуть"),
                                     QStringLiteral("Развернуть"), QStringLiteral("-"),
                                     QStringLiteral("Закрыть\tAlt+F4")}));
        QCOMPARE(states, enabled);
        QCOMPARE(menu->defaultAction(), menu->action(SystemMenu::Entry::Close));
        menu->hide();

        // Each branch triggers an entry that its row expects to be enabled, because a disabled
        // action ignores trigger().
        if (minimized) {
            menu->action(SystemMenu::Entry::Restore)->trigger();
            QVERIFY(!frame->isMinimized());
        } else {
            menu->action(SystemMenu::Entry::Minimize)->trigger();
            QVERIFY(frame->isMinimized());
        }
    }

    void systemMenuMoveFollowsTheKeysUntilEnterOrEscape()
    {
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        SystemMenu *menu = openSystemMenu(*frame);
        QVERIFY(menu);
        const QPoint start = frame->pos();

        // Waits for the keyboard grab before sending keys, since the move begins after the trigger
        // returns and earlier keys would not move the window.
        const auto moveByKeys = [&](const QList<Qt::Key> &keys) {
            menu->action(SystemMenu::Entry::Move)->trigger();
            QTRY_COMPARE(QWidget::keyboardGrabber(), frame.get());
            for (const Qt::Key key : keys)
                QTest::keyClick(frame.get(), key);
        };
        // Each arrow moves by WindowMover::kKeyStep, 8 pixels: two to the right make 16, one down
        // makes 8, and Enter keeps the place.
        moveByKeys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
        QCOMPARE(frame->pos(), start + QPoint(16, 8));
        // Both grabs must be released, or the frame would go on taking the input meant for other
        // widgets.
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);

        // From 16, 8 one step left gives 8 and two steps up give 8 - 16 = -8. Without Enter the
        // move is still going on.
        moveByKeys({Qt::Key_Left, Qt::Key_Up, Qt::Key_Up});
        QCOMPARE(frame->pos(), start + QPoint(8, -8));
        QTest::keyClick(frame.get(), Qt::Key_Escape);
        // Escape goes back to where this second move began, not to where the window stood before
        // the first.
        QCOMPARE(frame->pos(), start + QPoint(16, 8));
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }

    void systemMenuCloseClosesTheWindow()
    {
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        SystemMenu *menu = openSystemMenu(*frame);
        QVERIFY(menu);
        menu->action(SystemMenu::Entry::Close)->trigger();
        // Closing may only hide the frame: the unique_ptr still owns it, and this line still reads
        // it.
        QVERIFY(!frame->isVisible());
    }

    // A screen reader finds the title bar's controls from the window, by the names
    // Windows gives them in Russian, and can press them.
    void titleBarControlsAreNamedForScreenReaders_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addRow("icon") << QStringLiteral("systemMenuButton") << QStringLiteral("Системное меню")
                              << QAccessible::ButtonMenu;
        QTest::addRow("minimize") << QStringLiteral("minimizeButton") << QStringLiteral("Свернуть")
                                  << QAccessible::PushButton;
        QTest::addRow("close") << QStringLiteral("closeButton") << QStringLiteral("Закрыть")
                               << QAccessible::PushButton;
    }

    void titleBarControlsAreNamedForScreenReaders()
    {
        QFETCH(QString, part);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // Qt keeps the interfaces it hands out and deletes them itself, so nothing here frees
        // them.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(frame.get());
        QVERIFY(window);
        QAccessibleInterface *control = nullptr;
        // Looks at direct children only, so a control nested deeper in the accessible tree would
        // count as missing.
        for (int index = 0; index < window->childCount(); ++index)
            if (window->child(index)->object()->objectName() == part)
                control = window->child(index);
        QVERIFY2(control, qPrintable(part));
        QCOMPARE(control->text(QAccessible::Name), name);
        QCOMPARE(control->role(), role);
        QVERIFY(!control->state().invisible);

        QAccessibleActionInterface *actions = control->actionInterface();
        QVERIFY(actions);
        // Checked before use, because an action the control does not offer would simply do nothing
        // and the failure would show up only further down.
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        if (part == QLatin1String("systemMenuButton")) {
            // Once the reader's call has returned, as a click's would have.
            SystemMenu *menu = nullptr;
            // The lookup is repeated on every try, since the menu itself may not exist until the
            // event loop has run.
            QTRY_VERIFY((menu = frame->findChild<SystemMenu *>(QStringLiteral("systemMenu"))) &&
                        menu->isVisible());
            QCOMPARE(menu->pos(), frame->mapToGlobal(frame->systemMenuAnchor()));
            menu->close();
        } else if (part == QLatin1String("minimizeButton")) {
            // Qt's buttons take a screen reader's press as an animated click.
            QTRY_VERIFY(frame->isMinimized());
        } else {
            QTRY_VERIFY(!frame->isVisible());
        }
    }

    // Last: it runs the application's event loop to its end.
    void titleButtonsMinimizeAndClose()
    {
        const auto frame = frameAround(makeForm());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // Direct children only, so buttons inside a form would not count. The icon's control is
        // not a QAbstractButton, hence two and not three.
        const auto buttons = frame->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(buttons.size(), 2);
        auto *minimize = frame->findChild<QAbstractButton *>(QStringLiteral("minimizeButton"));
        auto *close = frame->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
        QVERIFY(minimize && close);
        QVERIFY(frame->titleBarRect().contains(close->geometry()));
        // right() is the last column inside the button: 617 - 1 - 8 = 608, so the button ends
        // where the right border begins.
        QCOMPARE(close->geometry().right(), frame->width() - 1 - 8);
        // Without a focus policy a click on the button leaves the keyboard focus in the form.
        QCOMPARE(close->focusPolicy(), Qt::NoFocus);

        QTest::mouseClick(minimize, Qt::LeftButton);
        QVERIFY(frame->isMinimized());
        frame->showNormal();

        // Closing the one window ends the application's event loop.
        QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        // If closing fails to end the loop, this ends it after five seconds with code 1, so the
        // comparison below fails instead of the test hanging.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!frame->isVisible());
    }
};

// Runs the slots in the order they are declared, which is what keeps the test that ends the event
// loop last.
QTEST_MAIN(SkinFrameTest)
#include "skinframe_test.moc"
