#include "CompositorMove.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The wait for a press that hands the window to the compositor. The offscreen platform,
// like a compositor without interactive moves, refuses the hand-over.
class CompositorMoveTest : public QObject
{
    Q_OBJECT

    struct Window {
        QWidget widget;
        QPushButton *button = new QPushButton(QStringLiteral("button"), &widget);
        CompositorMove *move = new CompositorMove(&widget);
        Window()
        {
            widget.resize(200, 100);
            widget.show();
        }
    };

    // While it waits for the press, the pointer is the move cursor, whatever it is over.
    static bool waiting()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::SizeAllCursor;
    }

private Q_SLOTS:
    // The press is the compositor's, not the control's under it, even where it refuses.
    void pressHandsOverAndReportsARefusal()
    {
        Window window;
        QSignalSpy clicked(window.button, &QPushButton::clicked);
        QSignalSpy refused(window.move, &CompositorMove::refused);
        window.move->start();
        QVERIFY(waiting());
        QTest::mouseClick(window.button, Qt::LeftButton);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!waiting());
        // Over: the next click is the control's again.
        QTest::mouseClick(window.button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void keysEndTheWaitAndGoNoFurther_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ends");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        // No arrow key can move a window the compositor places.
        QTest::newRow("Left") << int(Qt::Key_Left) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << false;
    }

    void keysEndTheWaitAndGoNoFurther()
    {
        QFETCH(int, key);
        QFETCH(bool, ends);
        Window window;
        window.button->setFocus();
        QSignalSpy clicked(window.button, &QPushButton::clicked);
        QSignalSpy refused(window.move, &CompositorMove::refused);
        window.move->start();
        QTest::keyClick(window.button, static_cast<Qt::Key>(key));
        QCOMPARE(waiting(), !ends);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(refused.count(), 0);
    }

    void pressOnAnotherWindowEndsTheWait()
    {
        Window window;
        QWidget other;
        other.resize(50, 50);
        other.show();
        QSignalSpy refused(window.move, &CompositorMove::refused);
        window.move->start();
        QTest::mouseClick(&other, Qt::LeftButton);
        QVERIFY(!waiting());
        QCOMPARE(refused.count(), 0);
    }
};

QTEST_MAIN(CompositorMoveTest)
#include "compositormove_test.moc"
