#include "TsGroupBox.h"
#include "TsImage.h"
#include "TsLabel.h"
#include "TsPanel.h"
#include "testing/pixels.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// The controls that only show things: labels, group boxes and the panel; and how labels
// and pictures count clicks.
class ControlsTest : public QObject
{
    Q_OBJECT

    static constexpr QRgb kBackdrop = 0x00FF00;
    static constexpr QRgb kSilver = 0xC0C0C0;

    static QFont serif(int pixels)
    {
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(pixels);
        return font;
    }

    // Text pixels: black blended into the green backdrop.
    static bool isText(QRgb rgb) { return qRed(rgb) < 0x40 && qBlue(rgb) < 0x40 && qGreen(rgb) < 0xF0; }

    struct LabelShot {
        QImage image;
        QList<QPair<int, int>> bands;
    };

    static LabelShot paintLabel(const QString &text, Qt::Alignment align, QSize size)
    {
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), size + QSize(20, 20));
        TsLabel label(&backdrop);
        label.setFont(serif(15));
        label.setGeometry(QRect(QPoint(10, 10), size));
        label.setAlignment(align);
        label.setText(text);
        LabelShot shot{pixels::grab(&backdrop), {}};
        shot.bands = pixels::inkBands(shot.image, kBackdrop);
        return shot;
    }

private Q_SLOTS:
    void labelBreaksOnlyAtStoredLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addRow("CR LF") << QStringLiteral("Abc\r\nAbc") << 2;
        QTest::addRow("empty line kept") << QStringLiteral("Abc\r\n\r\nAbc") << 3;
        QTest::addRow("long line not wrapped") << QStringLiteral("Abc def ghi jkl mno pqr stu\r\nAbc") << 2;
    }

    void labelBreaksOnlyAtStoredLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const LabelShot shot = paintLabel(text, Qt::AlignLeft | Qt::AlignTop, QSize(60, 80));
        const int lineHeight = QFontMetrics(serif(15)).height();
        QCOMPARE(shot.bands.size(), 2);
        // The last line starts where its place in the block says, not a wrapped line lower.
        const int lastLineTop = 10 + (lines - 1) * lineHeight;
        QVERIFY2(shot.bands.last().first >= lastLineTop &&
                     shot.bands.last().first < lastLineTop + lineHeight / 2,
                 qPrintable(QString::number(shot.bands.last().first)));
    }

    void labelCountsTrailingBlanksWhenCentring()
    {
        const LabelShot shot = paintLabel(QStringLiteral("Abc    \r\nAbc"), Qt::AlignHCenter, QSize(120, 40));
        QCOMPARE(shot.bands.size(), 2);
        const auto lineLeft = [&](int band) {
            const auto [top, bottom] = shot.bands.at(band);
            return pixels::ink(shot.image, kBackdrop, QRect(0, top, shot.image.width(), bottom - top + 1))
                .left();
        };
        const QFontMetrics metrics(serif(15));
        const int shift = (metrics.horizontalAdvance(QStringLiteral("Abc    ")) -
                           metrics.horizontalAdvance(QStringLiteral("Abc"))) /
                          2;
        QVERIFY(shift >= 4);
        QVERIFY2(qAbs(lineLeft(1) - lineLeft(0) - shift) <= 1,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(lineLeft(0)).arg(lineLeft(1)).arg(shift)));
    }

    void labelMiddleCentresTheBlockOfLines()
    {
        const QString text = QStringLiteral("Abc\r\nAbc");
        const int height = 80;
        const LabelShot top = paintLabel(text, Qt::AlignHCenter | Qt::AlignTop, QSize(100, height));
        const LabelShot middle = paintLabel(text, Qt::AlignCenter, QSize(100, height));
        const int blockHeight = 2 * QFontMetrics(serif(15)).height();
        QCOMPARE(middle.bands.first().first - top.bands.first().first, (height - blockHeight) / 2);
    }

    void labelPaintsBlackTextAndNoBackground()
    {
        const LabelShot shot = paintLabel(QStringLiteral("Mmm"), Qt::AlignLeft, QSize(60, 30));
        const QRect text = pixels::ink(shot.image, kBackdrop);
        QVERIFY(!text.isNull());
        QVERIFY(!pixels::inkWhere(shot.image, [](QRgb rgb) { return rgb == 0x000000; }).isNull());
        QVERIFY(pixels::ink(shot.image, kBackdrop, QRect(10, text.bottom() + 1, 60, 29 - text.bottom()))
                    .isNull());
    }

    void labelClickAnywhere_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("clicks");
        QTest::addRow("on the text") << Qt::LeftButton << QPoint(3, 3) << QPoint(3, 3) << 1;
        QTest::addRow("blank corner") << Qt::LeftButton << QPoint(79, 29) << QPoint(79, 29) << 1;
        QTest::addRow("released outside") << Qt::LeftButton << QPoint(3, 3) << QPoint(90, 3) << 0;
        QTest::addRow("right button") << Qt::RightButton << QPoint(3, 3) << QPoint(3, 3) << 0;
    }

    void labelClickAnywhere()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(int, clicks);
        TsLabel label;
        label.setText(QStringLiteral("x"));
        label.resize(80, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QSignalSpy spy(&label, &TsLabel::clicked);
        QTest::mousePress(&label, button, {}, press);
        QTest::mouseRelease(&label, button, {}, release);
        QCOMPARE(spy.count(), clicks);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    }

    // Through the window, as the platform hands the clicks on: the second press of a
    // double-click comes as a press and then a double-click event.
    void labelsAndPicturesCountADoubleClickOnce_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<std::function<void(QWindow *, QPoint)>>("gesture");
        QTest::addColumn<int>("clicks");
        const std::function click = [](QWindow *window, QPoint at) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        };
        const std::function doubleClick = [](QWindow *window, QPoint at) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        };
        const std::function twoClicks = [](QWindow *window, QPoint at) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        };
        const std::function doubleThenClick = [](QWindow *window, QPoint at) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        };
        const std::function rightDoubleClick = [](QWindow *window, QPoint at) {
            QTest::mouseDClick(window, Qt::RightButton, {}, at);
        };
        for (const bool picture : {false, true}) {
            const char *control = picture ? "picture" : "label";
            QTest::addRow("%s: click", control) << picture << click << 1;
            QTest::addRow("%s: double-click", control) << picture << doubleClick << 1;
            QTest::addRow("%s: two clicks", control) << picture << twoClicks << 2;
            QTest::addRow("%s: double-click, click", control) << picture << doubleThenClick << 2;
            QTest::addRow("%s: right double-click", control) << picture << rightDoubleClick << 0;
        }
    }

    void labelsAndPicturesCountADoubleClickOnce()
    {
        QFETCH(bool, picture);
        QFETCH(std::function<void(QWindow *, QPoint)>, gesture);
        QFETCH(int, clicks);
        QWidget window;
        window.resize(120, 60);
        QWidget *control = nullptr;
        std::unique_ptr<QSignalSpy> spy;
        if (picture) {
            auto *image = new TsImage(&window);
            spy = std::make_unique<QSignalSpy>(image, &TsImage::clicked);
            control = image;
        } else {
            auto *label = new TsLabel(&window);
            label->setText(QStringLiteral("x"));
            spy = std::make_unique<QSignalSpy>(label, &TsLabel::clicked);
            control = label;
        }
        control->setGeometry(10, 10, 80, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        gesture(window.windowHandle(), control->geometry().center());
        QCOMPARE(spy->count(), clicks);
    }

    void groupBoxCaptionCentredOnTheBrokenTopLine()
    {
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(160, 100));
        TsGroupBox box(&backdrop);
        box.setFont(serif(19));
        box.setTitle(QStringLiteral("Скорость"));
        box.setGeometry(10, 10, 128, 70);
        const QImage shot = pixels::grab(&backdrop);
        const QRect boxRect = box.geometry();
        const int lineY = boxRect.top() + QFontMetrics(box.font()).height() / 2;

        const QRect caption = pixels::inkWhere(shot, isText, boxRect);
        QVERIFY(!caption.isNull());
        QVERIFY(caption.top() >= boxRect.top() && caption.top() < lineY);
        QVERIFY2(qAbs((caption.left() - boxRect.left()) - (boxRect.right() - caption.right())) <= 2,
                 qPrintable(QStringLiteral("caption %1..%2").arg(caption.left()).arg(caption.right())));

        const auto silver = [](QRgb rgb) { return rgb == kSilver; };
        QCOMPARE(pixels::at(shot, boxRect.left(), lineY), kSilver);
        QCOMPARE(pixels::at(shot, caption.left() - 5, lineY), kSilver);
        QCOMPARE(pixels::at(shot, boxRect.right(), lineY), kSilver);
        QCOMPARE(pixels::at(shot, boxRect.left() + 60, boxRect.bottom()), kSilver);
        QVERIFY(pixels::inkWhere(shot, silver, QRect(caption.left(), lineY, caption.width(), 1)).isNull());
        QVERIFY(pixels::inkWhere(shot, silver, QRect(0, 0, boxRect.left(), shot.height())).isNull());
        // The group box paints no background of its own.
        QCOMPARE(pixels::at(shot, boxRect.left() + 60, boxRect.top() + 45), kBackdrop);
        QCOMPARE(box.focusPolicy(), Qt::NoFocus);
    }

    void panelWrapsAtWordsAndCentresTheBlock()
    {
        const QString text =
            QStringLiteral("Возможность работать и играть во время работы программы\r\nСкорость");
        const auto paint = [&](int height, QStringList *lines) {
            pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(200, height + 20));
            TsPanel panel(&backdrop);
            panel.setFont(serif(15));
            panel.setGeometry(10, 10, 160, height);
            panel.setText(text);
            if (lines)
                *lines = panel.paintedLines();
            return pixels::grab(&backdrop);
        };
        QStringList lines;
        const QImage shot = paint(94, &lines);
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.last(), QStringLiteral("Скорость"));
        const QFontMetrics metrics(serif(15));
        for (const QString &line : std::as_const(lines))
            QVERIFY2(metrics.horizontalAdvance(line) <= 160 - 2 * TsPanel::kInset, qPrintable(line));

        const QRect inner(12, 12, 156, 90);
        const auto bands = pixels::inkBands(shot, 0xF6F6F6, inner);
        QCOMPARE(bands.size(), lines.size());
        // Left-aligned: every line starts at the inset, not centred.
        for (const auto &[top, bottom] : bands) {
            const int left =
                pixels::ink(shot, 0xF6F6F6, QRect(inner.left(), top, inner.width(), bottom - top + 1)).left();
            QVERIFY2(left >= inner.left() && left <= inner.left() + 2, qPrintable(QString::number(left)));
        }
        // Centred top to bottom: 20 pixels more height move the block 10 down.
        const auto tallerBands = pixels::inkBands(paint(114, nullptr), 0xF6F6F6, inner.adjusted(0, 0, 0, 20));
        QCOMPARE(tallerBands.first().first - bands.first().first, 10);
    }

    void panelIsFlatWithASilverLine()
    {
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(60, 40));
        TsPanel panel(&backdrop);
        panel.setGeometry(0, 0, 50, 30);
        const QImage shot = pixels::grab(&backdrop);
        QCOMPARE(pixels::at(shot, 0, 0), kSilver);
        QCOMPARE(pixels::at(shot, 49, 29), kSilver);
        QCOMPARE(pixels::at(shot, 1, 1), QRgb(0xF6F6F6));
        QCOMPARE(pixels::at(shot, 48, 28), QRgb(0xF6F6F6));
        QCOMPARE(panel.focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
