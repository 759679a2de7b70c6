#include "TsImage.h"
#include "testing/pixels.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Run once at scale 1 and once with QT_SCALE_FACTOR=2, where the sharper @2x
// picture (blue in the test art, red at 1x) must be drawn at the 1x size.
class ImageTest : public QObject
{
    Q_OBJECT

    static constexpr QRgb kBackdrop = 0x00FF00;

    qreal ratio_ = 1.0;

    QRgb expectedColour() const { return ratio_ > 1.0 ? 0x0000FF : 0xFF0000; }
    QRect device(QRect logical) const
    {
        const auto r = static_cast<int>(ratio_);
        return {logical.topLeft() * r, logical.size() * r};
    }

private Q_SLOTS:
    void initTestCase()
    {
        pixels::Backdrop probe(QColor::fromRgb(kBackdrop));
        ratio_ = probe.devicePixelRatioF();
        const bool scaled = qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2;
        QCOMPARE(ratio_, scaled ? 2.0 : 1.0);
    }

    void drawnAtItsOwnSizeWithTheParentShowingThrough_data()
    {
        QTest::addColumn<bool>("centered");
        QTest::addColumn<QPoint>("origin");
        QTest::addRow("top-left") << false << QPoint(5, 5);
        QTest::addRow("centred") << true << QPoint(5 + (20 - 4) / 2, 5 + (15 - 3) / 2);
    }

    void drawnAtItsOwnSizeWithTheParentShowingThrough()
    {
        QFETCH(bool, centered);
        QFETCH(QPoint, origin);
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(40, 30));
        TsImage image(&backdrop);
        image.setGeometry(5, 5, 20, 15);
        image.setPicture(QStringLiteral("skin-test-dot"));
        image.setCentered(centered);

        const QImage shot = pixels::grab(&backdrop);
        // The picture's right half is transparent: only its left 2 x 3 pixels cover the backdrop.
        QCOMPARE(pixels::ink(shot, kBackdrop), device(QRect(origin, QSize(2, 3))));
        const QPoint inside = device(QRect(origin, QSize(1, 1))).topLeft();
        QCOMPARE(pixels::at(shot, inside.x(), inside.y()), expectedColour());
    }

    void clippedToTheControlAndNeverStretched()
    {
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(40, 30));
        TsImage image(&backdrop);
        image.setGeometry(5, 5, 2, 1);
        // An opaque 3 x 2 picture with no @2x twin: drawn at 3 x 2 at any scale.
        image.setPicture(QStringLiteral("skin-test-only1x"));
        QCOMPARE(pixels::ink(pixels::grab(&backdrop), kBackdrop), device(QRect(5, 5, 2, 1)));

        image.resize(10, 10);
        QCOMPARE(pixels::ink(pixels::grab(&backdrop), kBackdrop), device(QRect(5, 5, 3, 2)));
    }

    void missingPictureDrawsNothingAndSaysNothing()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(40, 30));
        TsImage image(&backdrop);
        image.setGeometry(0, 0, 40, 30);
        image.setPicture(QStringLiteral("no-such-picture"));
        QVERIFY(pixels::ink(pixels::grab(&backdrop), kBackdrop).isNull());
    }

    void decodedOnlyWhenFirstPainted()
    {
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(40, 30));
        TsImage shown(&backdrop);
        TsImage hidden(&backdrop);
        shown.setPicture(QStringLiteral("skin-test-dot"));
        hidden.setPicture(QStringLiteral("skin-test-dot"));
        hidden.hide();
        QVERIFY(!shown.isLoaded());

        pixels::grab(&backdrop);
        QVERIFY(shown.isLoaded());
        QVERIFY(!hidden.isLoaded());
    }

    void leftClickAnywhereInTheRectangleIsAClick_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("clicks");
        QTest::addRow("opaque pixel") << Qt::LeftButton << QPoint(0, 0) << QPoint(0, 0) << 1;
        QTest::addRow("transparent pixel") << Qt::LeftButton << QPoint(3, 1) << QPoint(3, 1) << 1;
        QTest::addRow("beyond the picture") << Qt::LeftButton << QPoint(19, 14) << QPoint(19, 14) << 1;
        QTest::addRow("released outside") << Qt::LeftButton << QPoint(1, 1) << QPoint(30, 1) << 0;
        QTest::addRow("right button") << Qt::RightButton << QPoint(1, 1) << QPoint(1, 1) << 0;
    }

    void leftClickAnywhereInTheRectangleIsAClick()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(int, clicks);
        pixels::Backdrop backdrop(QColor::fromRgb(kBackdrop), QSize(40, 30));
        TsImage image(&backdrop);
        image.setGeometry(0, 0, 20, 15);
        image.setPicture(QStringLiteral("skin-test-dot"));
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
        QSignalSpy spy(&image, &TsImage::clicked);

        QTest::mousePress(&image, button, {}, press);
        QTest::mouseRelease(&image, button, {}, release);
        QCOMPARE(spy.count(), clicks);
        QCOMPARE(image.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(image.focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(ImageTest)
#include "image_test.moc"
