/*
 * Drives the button, drop-down list and memo with key, pointer, input-method and drop events, then
 * checks their state and the pixels they draw. Each test builds its own widgets on the stack, and
 * a slot whose name ends in _data fills the table of rows its namesake is run with. Colours are
 * compared as plain 0xRRGGBB values without an alpha byte, exactly except where near() allows a
 * small difference. Tests that send events to a shown window first wait until it is exposed.
 */
#include "TsButton.h"
#include "TsComboBox.h"
#include "TsMemo.h"
#include "testing/pixels.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace
{

// Counts the timer ticks a widget receives.
class TickCounter : public QObject
{
public:
    // With the default of -1 no Leave is posted, because ticks is raised before the comparison and
    // so starts at 1.
    explicit TickCounter(QObject *watched, int leaveAfter = -1) : leaveAfter_(leaveAfter)
    {
        // The filter is not owned by the watched widget. In the test the counter is declared after
        // the button, so it is destroyed first and Qt drops the filter by itself.
        watched->installEventFilter(this);
    }
    int ticks = 0;

protected:
    // Sees each event before the widget does. The Leave is posted, not sent, so the widget
    // finishes the current tick first and gets the Leave from the event loop, which also deletes
    // it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && ++ticks == leaveAfter_)
            QCoreApplication::postEvent(watched, new QEvent(QEvent::Leave));
        // Returning false passes the event on; swallowing the timer events here would stop the
        // fade that is being counted.
        return false;
    }

private:
    // Number of the tick at which a Leave is posted, counted from 1.
    int leaveAfter_;
};

// Compares each channel by itself and ignores alpha. Against 0xEDEDED, 0xEBEEED passes (off by 2,
// 1 and 0), while one channel off by 4 fails whatever the others are.
bool near(QRgb actual, QRgb expected, int tolerance = 3)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The size is in pixels, not points, so the text measurements do not depend on the screen's
// resolution.
QFont serif(int pixels)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    return font;
}

// Delivers the event synchronously, so the widget has already reacted on return and the caller can
// check at once that a fade is running. The real pointer does not move.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The controls the user acts on: buttons, drop-down lists and memos.
class InputsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonFadesInTenStepsAndLeavesNoTimer_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::addColumn<int>("leaveAfterTicks");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QRgb>("top");
        QTest::addColumn<QRgb>("bottom");
        // The -1 turns the counter's own Leave off, so the fade runs to its end: ten ticks and the
        // hover colours.
        QTest::addRow("into hover") << false << -1 << 10 << QRgb(0xEDEDED) << QRgb(0xCECECE);
        QTest::addRow("in and out again") << true << -1 << 20 << QRgb(0xFFFFFF) << QRgb(0xEBEBEB);
        // The Leave comes after the third tick, so the fade goes three steps up and three back: 6
        // ticks, not 20, ending in the resting colours.
        QTest::addRow("left half-way") << false << 3 << 6 << QRgb(0xFFFFFF) << QRgb(0xEBEBEB);
    }

    void buttonFadesInTenStepsAndLeavesNoTimer()
    {
        QFETCH(bool, leave);
        QFETCH(int, leaveAfterTicks);
        QFETCH(int, ticks);
        QFETCH(QRgb, top);
        QFETCH(QRgb, bottom);
        // Away from the window's corner, where the offscreen pointer rests.
        pixels::Backdrop backdrop(Qt::white);
        TsButton button(&backdrop);
        // At 121 x 41 column 60 is the exact middle, row 0 the border and row 39 the last row
        // inside it; the pixel checks below rely on these numbers.
        button.setGeometry(50, 50, 121, 41);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
        TickCounter counter(&button, leaveAfterTicks);
        // Asks the event dispatcher afresh on each call which timers belong to the button. An
        // empty list before and after the fade shows that its timer is stopped and does not keep
        // ticking at rest.
        const auto timers = [&] { return QAbstractEventDispatcher::instance()->registeredTimers(&button); };
        QVERIFY(timers().isEmpty());

        enter(&button);
        QVERIFY(button.isFading());
        // Runs the event loop while it waits, which is what delivers the timer ticks to the
        // button.
        QTRY_VERIFY(!button.isFading());
        if (leave) {
            // Sent only once the fade in has ended, so the way back takes the full ten steps and
            // the total is 20.
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(&button, &event);
            QTRY_VERIFY(!button.isFading());
        }
        QCOMPARE(counter.ticks, ticks);
        QVERIFY(timers().isEmpty());

        const QImage shot = pixels::grab(&button);
        // The border is one flat colour and must match exactly; the rows just inside it are
        // compared with a tolerance.
        QCOMPARE(pixels::at(shot, 60, 0), QRgb(0xC0C0C0));
        QVERIFY2(near(pixels::at(shot, 60, 1), top),
                 qPrintable(QString::number(pixels::at(shot, 60, 1), 16)));
        QVERIFY2(near(pixels::at(shot, 60, 39), bottom),
                 qPrintable(QString::number(pixels::at(shot, 60, 39), 16)));
    }

    void comboBoxReportsOnlyTheUsersChoice()
    {
        TsComboBox combo;
        combo.addItems(
            {QStringLiteral("Минимальная"), QStringLiteral("Максимальная"), QStringLiteral("PRO")});
        combo.setCurrentIndex(1);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(),
        // so this spy must stay empty until the key press.
        QSignalSpy activated(&combo, &QComboBox::activated);

        combo.setCurrentIndex(0);
        combo.setCurrentIndex(2);
        QCOMPARE(activated.count(), 0);

        // Back to the first entry, so that the Down key has a next entry to move to and the
        // reported index is 1.
        combo.setCurrentIndex(0);
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(activated.count(), 1);
        // The outer first() is the first emission, the inner one its only argument, the chosen
        // index.
        QCOMPARE(activated.first().first().toInt(), 1);
        QVERIFY(!combo.isEditable());
    }

    void comboBoxBuildsItsListOnlyWhenOpened()
    {
        TsComboBox combo;
        combo.addItems({QStringLiteral("Google Chrome"), QStringLiteral("Opera Next")});
        combo.setCurrentIndex(1);
        combo.resize(128, 25);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        // Painting the closed box must not create the list either, so it is drawn once before the
        // search for a view.
        pixels::grab(&combo);
        QVERIFY(!combo.findChild<QAbstractItemView *>());

        combo.showPopup();
        auto *view = combo.findChild<QAbstractItemView *>();
        QVERIFY(view);
        // The popup may appear a little after showPopup() returns, so its visibility is polled.
        QTRY_VERIFY(view->isVisible());
        // Below the box: at most its bottom line is covered, never its text.
        QVERIFY(view->window()->geometry().top() >= combo.mapToGlobal(QPoint(0, combo.height() - 1)).y());
        // visualRect() answers in viewport coordinates, so the viewport is what gets grabbed and
        // the rectangles fit the image directly.
        const QImage list = pixels::grab(view->viewport());
        // Row 1 is the current entry set above, so it is the one drawn in the selection colour.
        const QRect highlighted = view->visualRect(view->model()->index(1, 0));
        const QRect plain = view->visualRect(view->model()->index(0, 0));
        const auto isSelection = [](QRgb rgb) { return rgb == 0x00A9DA; };
        const auto isWhite = [](QRgb rgb) { return rgb == 0xFFFFFF; };
        QVERIFY(!pixels::inkWhere(list, isSelection, highlighted).isNull());
        QVERIFY(!pixels::inkWhere(list, isWhite, highlighted).isNull()); // its text
        QVERIFY(pixels::inkWhere(list, isSelection, plain).isNull());
        // One pixel in from the row's corner lies clear of the text, so this is the plain
        // background.
        QCOMPARE(pixels::at(list, plain.left() + 1, plain.top() + 1), QRgb(0xFFFFFF));

        // Framed in the skin's silver line all round, like every other border of the window.
        const QImage popup = pixels::grab(view->window());
        const int right = popup.width() - 1;
        const int bottom = popup.height() - 1;
        // The middle of all four sides and two opposite corners.
        for (const QPoint edge : {QPoint(right / 2, 0), QPoint(right / 2, bottom), QPoint(0, bottom / 2),
                                  QPoint(right, bottom / 2), QPoint(0, 0), QPoint(right, bottom)})
            QCOMPARE(pixels::at(popup, edge.x(), edge.y()), QRgb(0xC0C0C0));
        // One step in from the corner is already white, so the frame is a single pixel wide.
        QCOMPARE(pixels::at(popup, 1, 1), QRgb(0xFFFFFF));
        combo.hidePopup();
    }

    void comboBoxTextStaysAtTheTopOfTheBox()
    {
        // Draws a box of the given height and returns the first row with dark pixels, the top of
        // the text. It returns -1 if the white filling does not reach the bottom or the border is
        // not silver; that fails the range check below, and also the comparison, since top is
        // positive there.
        const auto textTop = [](int height) {
            TsComboBox combo;
            combo.setFont(serif(15));
            combo.addItem(QStringLiteral("Google Chrome"));
            combo.resize(128, height);
            const QImage shot = pixels::grab(&combo);
            if (pixels::at(shot, 5, height - 3) != 0xFFFFFF || pixels::at(shot, 0, 0) != 0xC0C0C0)
                return -1;
            const auto dark = [](QRgb rgb) { return qGray(rgb) < 0x80; };
            // Starts inside the border and stops at column 100 of 128, so nothing drawn at the
            // right end of the box counts as text.
            return pixels::inkWhere(shot, dark, QRect(1, 1, 100, height - 2)).top();
        };
        const int top = textTop(25);
        QVERIFY(top > 0 && top < 8);
        // Text centred vertically would sit about 10 pixels lower in a box 20 pixels higher; equal
        // values show that it is tied to the top edge.
        QCOMPARE(textTop(45), top);
    }

    void memoRefusesEveryEdit_data()
    {
        // Each row carries a function that attempts one kind of edit, so the test itself only
        // compares the text before and after.
        QTest::addColumn<std::function<void(TsMemo *)>>("edit");
        QTest::addRow("typing") << std::function(
            [](TsMemo *m) { QTest::keyClicks(m, QStringLiteral("xyz")); });
        QTest::addRow("return") << std::function([](TsMemo *m) { QTest::keyClick(m, Qt::Key_Return); });
        QTest::addRow("backspace") << std::function([](TsMemo *m) {
            // Moves off the start of the text, where Backspace would have nothing to remove and
            // the row would prove nothing.
            QTest::keyClick(m, Qt::Key_End);
            QTest::keyClick(m, Qt::Key_Backspace);
        });
        QTest::addRow("delete") << std::function([](TsMemo *m) { QTest::keyClick(m, Qt::Key_Delete); });
        QTest::addRow("delete selection") << std::function([](TsMemo *m) {
            QTest::keySequence(m, QKeySequence::SelectAll);
            QTest::keyClick(m, Qt::Key_Delete);
        });
        QTest::addRow("paste") << std::function([](TsMemo *m) {
            // The clipboard is filled first, so a paste that got through would change the text.
            QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
            QTest::keySequence(m, QKeySequence::Paste);
        });
        QTest::addRow("cut") << std::function([](TsMemo *m) {
            QTest::keySequence(m, QKeySequence::SelectAll);
            QTest::keySequence(m, QKeySequence::Cut);
        });
        QTest::addRow("undo") << std::function([](TsMemo *m) { QTest::keySequence(m, QKeySequence::Undo); });
        QTest::addRow("redo") << std::function([](TsMemo *m) { QTest::keySequence(m, QKeySequence::Redo); });
        QTest::addRow("input method") << std::function([](TsMemo *m) {
            // A committed string arrives without any key event, so blocking keys alone would not
            // stop it.
            QInputMethodEvent event;
            event.setCommitString(QStringLiteral("ввод"));
            QApplication::sendEvent(m, &event);
        });
        QTest::addRow("drop") << std::function([](TsMemo *m) {
            QMimeData data;
            data.setText(QStringLiteral("DROPPED"));
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            // Sent to the viewport, because a scroll area receives its drops there. The event
            // keeps only a pointer to data, which outlives the call.
            QApplication::sendEvent(m->viewport(), &event);
        });
        QTest::addRow("design asks for editable") << std::function([](TsMemo *m) {
            // Even a request to become editable must be ignored; the isReadOnly() check in the
            // test depends on this row.
            m->setProperty("readOnly", false);
            QTest::keyClicks(m, QStringLiteral("xyz"));
        });
    }

    void memoRefusesEveryEdit()
    {
        QFETCH(std::function<void(TsMemo *)>, edit);
        // The CR LF pair must become a single line break, as the comparison with \n below
        // requires.
        const QString text = QStringLiteral("kavorin.programs\r\nвторая строка");
        TsMemo memo;
        memo.setProperty("readOnly", true); // as the design sets it
        memo.setProperty("text", text);
        memo.resize(169, 60);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();
        // Taken after the text is set and just before the edit, so it is the exact state the edit
        // must leave untouched.
        const QString before = memo.toPlainText();
        QCOMPARE(before, QStringLiteral("kavorin.programs\nвторая строка"));

        edit(&memo);
        QCOMPARE(memo.toPlainText(), before);
        QVERIFY(memo.isReadOnly());
    }

    void memoTextCanBeSelectedAndCopied()
    {
        TsMemo memo;
        memo.setProperty("readOnly", true);
        memo.setPlainText(QStringLiteral("612345789 и ещё"));
        memo.resize(169, 30);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();

        // Starts from a known cursor position; two Shift+Right steps then select exactly the first
        // two characters, "61".
        QTest::keyClick(&memo, Qt::Key_Home);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("61"));

        QTest::keySequence(&memo, QKeySequence::SelectAll);
        QTest::keySequence(&memo, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), memo.toPlainText());

        // Drops the selection left by SelectAll, so the double click has to make its own.
        memo.moveCursor(QTextCursor::Start);
        const QRect firstWord = memo.cursorRect(memo.textCursor());
        // cursorRect() is in viewport coordinates, so the click goes to the viewport. Four pixels
        // to the right puts it on the first digit, and the word ends at the space.
        QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, firstWord.center() + QPoint(4, 0));
        QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("612345789"));
    }

    void memoWrapsWithoutScrollBars()
    {
        TsMemo memo;
        memo.setFont(serif(13));
        memo.setPlainText(
            QStringLiteral("Бесплатная версия программ распространяется бесплатно! Любые попытки"));
        memo.resize(120, 80);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        // The text is one paragraph without line breaks, so more than one line in the layout of
        // its only block can come only from wrapping.
        QVERIFY(memo.document()->firstBlock().layout()->lineCount() > 1);
        QVERIFY(!memo.horizontalScrollBar()->isVisible());
        QVERIFY(!memo.verticalScrollBar()->isVisible());
        // A bar can also be hidden because nothing overflows; the policy shows that it stays away
        // for longer texts too.
        QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void memoCentresEveryLine_data()
    {
        // Centring must not depend on which property is set first, so both orders are run.
        QTest::addColumn<bool>("centredFirst");
        QTest::addRow("centred, then text") << true;
        QTest::addRow("text, then centred") << false;
    }

    void memoCentresEveryLine()
    {
        QFETCH(bool, centredFirst);
        TsMemo memo;
        memo.setFont(serif(13));
        memo.setFrameShadow(QFrame::Plain);
        memo.resize(300, 60);
        // Two lines of very different length, so text aligned left could not pass for centred. The
        // final line break adds an empty line, which draws nothing and gives no third band.
        const QString text = QStringLiteral("ab\r\nabcdefghijkl\r\n");
        if (centredFirst) {
            memo.setProperty("centered", true);
            memo.setProperty("text", text);
        } else {
            memo.setProperty("text", text);
            memo.setProperty("centered", true);
        }
        const QImage shot = pixels::grab(&memo);
        // Leaves out the border, which would otherwise count as ink in every row.
        const QRect inside = memo.rect().adjusted(2, 2, -2, -2);
        const auto bands = pixels::inkBands(shot, 0xFFFFFF, inside);
        QCOMPARE(bands.size(), 2);
        for (const auto &[top, bottom] : bands) {
            // Narrows the search to one line of text. Top and bottom are both inclusive, hence the
            // + 1 for the height.
            const QRect line =
                pixels::ink(shot, 0xFFFFFF, QRect(inside.left(), top, inside.width(), bottom - top + 1));
            // The memo is 300 wide, so its centre column is 149 and a line whose centre lies
            // between 146 and 152 passes.
            QVERIFY2(qAbs(line.center().x() - memo.rect().center().x()) <= 3,
                     qPrintable(QStringLiteral("line %1..%2").arg(line.left()).arg(line.right())));
        }
    }

    void memoBorderFollowsTheShadow_data()
    {
        QTest::addColumn<QFrame::Shadow>("shadow");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("innerWhite");
        QTest::addRow("plain: flat silver line") << QFrame::Plain << 1 << true;
        QTest::addRow("sunken: sunken edge") << QFrame::Sunken << 2 << false;
    }

    void memoBorderFollowsTheShadow()
    {
        QFETCH(QFrame::Shadow, shadow);
        QFETCH(int, width);
        QFETCH(bool, innerWhite);
        TsMemo memo;
        memo.setProperty("frameShadow", QVariant::fromValue(shadow));
        memo.resize(169, 30);
        const QImage shot = pixels::grab(&memo);
        // The frame width must follow the shadow, 1 for plain and 2 for sunken, since it decides
        // where the contents begin.
        QCOMPARE(memo.frameWidth(), width);
        QCOMPARE(pixels::at(shot, 0, 0), QRgb(0xC0C0C0));
        QCOMPARE(pixels::at(shot, 168, 29), QRgb(0xC0C0C0));
        // Column 1 is the second pixel from the left: white contents beside a one-pixel line, but
        // still part of the border when the edge is two pixels wide.
        QCOMPARE(pixels::at(shot, 1, 15) == 0xFFFFFF, innerWhite);
        QCOMPARE(pixels::at(shot, 80, 15), QRgb(0xFFFFFF));
    }
};

// Creates the QApplication the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(InputsTest)
#include "inputs_test.moc"
