// Checks the artwork as it ships: the embedded pictures, the icon theme and the
// Windows icon, against their descriptions.

#include "ico_reader.h"
#include "picture_probe.h"

#include "art/art_pixmap.h"
#include "art/art_resources.h"
#include "art/predecoded.h"

#include <QFile>
#include <QResource>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

struct Described {
    const char *name;
    QSize size;
};

// The pictures and their sizes at normal density, as the window's layout expects them.
constexpr Described kPictures[] = {
    {"service_logo", {259, 113}}, {"maker_wordmark", {140, 30}}, {"min_badge", {120, 80}},
    {"max_badge", {120, 80}},     {"edition_badge", {100, 60}},  {"not_available_badge", {120, 60}},
    {"chrome_logo", {80, 80}},    {"yandex_logo", {80, 80}},     {"opera_logo", {80, 80}},
    {"pro_badge", {120, 70}},     {"vk_button", {120, 30}},      {"skype_logo", {120, 30}},
    {"icq_logo", {120, 30}},      {"maker_banner", {316, 78}},   {"window_icon", {32, 32}},
};

constexpr int kIconSizes[] = {256, 48, 32, 24, 16};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return file.readAll();
}

QImage picture(const QString &resource)
{
    return QImage::fromData(readAll(QStringLiteral(":/art/") + resource + QStringLiteral(".png")), "png")
        .convertToFormat(QImage::Format_ARGB32);
}

QString iconThemeFile(int pixels)
{
    return QStringLiteral(ART_SOURCE_DIR "/icons/hicolor/%1x%1/apps/kavorin-zumtrix.png").arg(pixels);
}

// Fails unless the PNG is 8-bit RGBA of exactly the given size.
void verifyRgbaPng(const QByteArray &bytes, QSize size)
{
    const std::optional<PngHeader> header = readPngHeader(bytes);
    QVERIFY2(header, "not a PNG");
    QCOMPARE(QSize(header->width, header->height), size);
    QCOMPARE(header->bitDepth, 8);
    QCOMPARE(header->colourType, 6);
}

// Something drawn, on a ground the page shows through.
void verifyDrawnOnClearGround(const QImage &image)
{
    const AlphaCounts counts = countAlpha(image, image.rect());
    const int pixels = image.width() * image.height();
    QVERIFY2(counts.clear > 0, "no transparent pixel: the page would not show through");
    QVERIFY2(counts.solid + counts.seeThrough > pixels / 30, "next to nothing drawn");
}

// One row for each picture, by its name.
void addPictureRows()
{
    QTest::addColumn<QString>("name");
    for (const Described &picture : kPictures)
        QTest::addRow("%s", picture.name) << QString::fromLatin1(picture.name);
}

} // namespace

class ArtShippedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initArtResources(); }

    void pictureFormat_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        for (const Described &picture : kPictures) {
            QTest::addRow("%s", picture.name) << QString::fromLatin1(picture.name) << picture.size;
            QTest::addRow("%s@2x", picture.name)
                << QString::fromLatin1(picture.name) + QStringLiteral("@2x") << picture.size * 2;
        }
    }

    void pictureFormat()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        verifyRgbaPng(readAll(QStringLiteral(":/art/") + resource + QStringLiteral(".png")), size);
        verifyDrawnOnClearGround(picture(resource));
    }

    // The sharper variant must be the same drawing: a painter that forgot its scale
    // would leave it in one corner, or the wrong size.
    void sharperVariantIsTheSameDrawing_data() { addPictureRows(); }

    void sharperVariantIsTheSameDrawing()
    {
        // Line widths differ by design (thin lines are kept legible at normal density),
        // so compare where the ink lies, not how dark it is.
        QFETCH(QString, name);
        const QImage normal = picture(name);
        const QImage halved = picture(name + QStringLiteral("@2x"))
                                  .scaled(normal.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        int either = 0;
        int onlyOne = 0;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) {
                const bool inked = qAlpha(normal.pixel(x, y)) >= 32;
                const bool inkedSharp = qAlpha(halved.pixel(x, y)) >= 32;
                either += inked || inkedSharp;
                onlyOne += inked != inkedSharp;
            }
        QVERIFY(either > 0);
        QVERIFY2(onlyOne * 5 < either,
                 qPrintable(QStringLiteral("%1 of %2 inked pixels differ").arg(onlyOne).arg(either)));
    }

    void maxBadgeReachesBothSides()
    {
        const QImage badge = picture(QStringLiteral("max_badge"));
        QVERIFY(inkBounds(badge, 100).left() == 0);
        QVERIFY(inkBounds(badge, 100).right() == badge.width() - 1);
    }

    // The group boxes that hold these badges show only their upper rows.
    void lowerPartStaysEmpty_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("shownRows");
        QTest::addRow("edition_badge") << QStringLiteral("edition_badge") << 41;
        QTest::addRow("edition_badge@2x") << QStringLiteral("edition_badge@2x") << 82;
        QTest::addRow("not_available_badge") << QStringLiteral("not_available_badge") << 39;
        QTest::addRow("not_available_badge@2x") << QStringLiteral("not_available_badge@2x") << 78;
    }

    void lowerPartStaysEmpty()
    {
        QFETCH(QString, resource);
        QFETCH(int, shownRows);
        const QImage badge = picture(resource);
        const QRect hidden(0, shownRows, badge.width(), badge.height() - shownRows);
        QCOMPARE(countAlpha(badge, hidden).clear, hidden.width() * hidden.height());
        QVERIFY(countAlpha(badge, QRect(0, 0, badge.width(), shownRows / 2)).solid > 0);
    }

    // The PRO badge's control hangs 8 pixels above the page and is 110 x 60.
    void proBadgeFitsItsWindow()
    {
        const QRect ink = inkBounds(picture(QStringLiteral("pro_badge")), 24);
        QVERIFY2(QRect(0, 8, 110, 52).contains(ink), qPrintable(QStringLiteral("ink at %1,%2 %3x%4")
                                                                    .arg(ink.x())
                                                                    .arg(ink.y())
                                                                    .arg(ink.width())
                                                                    .arg(ink.height())));
    }

    // The home page cuts off the logo's top 13 rows: the rim of the upper line may
    // reach into them, its letters may not.
    void serviceLogoLosesOnlyTheRim()
    {
        const QImage logo = picture(QStringLiteral("service_logo"));
        int rim = 0;
        int letters = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < logo.width(); ++x) {
                const QRgb pixel = logo.pixel(x, y);
                if (qAlpha(pixel) > 40)
                    ++rim;
                if (qAlpha(pixel) > 200 && qBlue(pixel) > qRed(pixel) + 80)
                    ++letters;
            }
        QVERIFY(rim > 0);
        QCOMPARE(letters, 0);
    }

    void plankLettersReadGreyOnWhite_data()
    {
        QTest::addColumn<QImage>("image");
        for (const char *name : {"maker_wordmark", "min_badge", "max_badge", "pro_badge", "maker_banner"}) {
            QTest::addRow("%s", name) << picture(QString::fromLatin1(name));
            QTest::addRow("%s@2x", name) << picture(QString::fromLatin1(name) + QStringLiteral("@2x"));
        }
        QTest::addRow("icon_256") << QImage(iconThemeFile(256)).convertToFormat(QImage::Format_ARGB32);
    }

    // See-through dark shading with black line work: grey letters, not black ones.
    void plankLettersReadGreyOnWhite()
    {
        QFETCH(QImage, image);
        const double luma = meanLumaOnWhite(image, 40);
        QVERIFY2(luma > 110.0 && luma < 215.0, qPrintable(QStringLiteral("mean grey %1").arg(luma)));
        const AlphaCounts counts = countAlpha(image, image.rect());
        QVERIFY2(counts.seeThrough > 2 * counts.solid, "the letters are not see-through");
        const AlphaCounts lines = countAlpha(image, image.rect(), 200);
        QVERIFY2(lines.solid * 50 > counts.solid + counts.seeThrough, "no black line drawing");
    }

    void textBadgeColours_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<bool>("red");
        QTest::addRow("edition_badge black") << QStringLiteral("edition_badge") << false;
        QTest::addRow("not_available_badge dark red") << QStringLiteral("not_available_badge") << true;
    }

    void textBadgeColours()
    {
        QFETCH(QString, resource);
        QFETCH(bool, red);
        const QImage badge = picture(resource);
        double r = 0.0;
        double g = 0.0;
        int count = 0;
        for (int y = 0; y < badge.height(); ++y)
            for (int x = 0; x < badge.width(); ++x)
                if (qAlpha(badge.pixel(x, y)) == 255) {
                    r += qRed(badge.pixel(x, y));
                    g += qGreen(badge.pixel(x, y));
                    ++count;
                }
        QVERIFY(count > 0);
        r /= count;
        g /= count;
        if (red)
            QVERIFY2(r > g + 60.0 && r < 200.0, qPrintable(QStringLiteral("red %1, green %2").arg(r).arg(g)));
        else
            QVERIFY2(r < 40.0 && g < 40.0, qPrintable(QStringLiteral("red %1, green %2").arg(r).arg(g)));
    }

    void artPixmapFollowsDensity_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("devicePixels");
        QTest::addColumn<qreal>("pixmapRatio");
        QTest::addRow("normal density") << 1.0 << QSize(120, 80) << 1.0;
        QTest::addRow("150 percent") << 1.5 << QSize(240, 160) << 2.0;
        QTest::addRow("200 percent") << 2.0 << QSize(240, 160) << 2.0;
    }

    void artPixmapFollowsDensity()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, devicePixels);
        QFETCH(qreal, pixmapRatio);
        const QPixmap badge = artPixmap(QStringLiteral("min_badge"), ratio);
        QCOMPARE(badge.size(), devicePixels);
        QCOMPARE(badge.devicePixelRatio(), pixmapRatio);
        QCOMPARE(badge.deviceIndependentSize(), QSizeF(120, 80));
    }

    void artPixmapOfUnknownNameIsNull()
    {
        QVERIFY(artPixmap(QStringLiteral("no_such_picture"), 2.0).isNull());
    }

    void windowIconIsTheProgramIconsImage()
    {
        // One and the same image as the program icon's 32-pixel one.
        QCOMPARE(picture(QStringLiteral("window_icon")),
                 QImage(iconThemeFile(32)).convertToFormat(QImage::Format_ARGB32));
    }

    void iconTheme_data()
    {
        QTest::addColumn<int>("pixels");
        for (const int pixels : kIconSizes)
            QTest::addRow("%dx%d", pixels, pixels) << pixels;
    }

    void iconTheme()
    {
        QFETCH(int, pixels);
        verifyRgbaPng(readAll(iconThemeFile(pixels)), QSize(pixels, pixels));
        const QImage icon = QImage(iconThemeFile(pixels)).convertToFormat(QImage::Format_ARGB32);
        verifyDrawnOnClearGround(icon);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(pixels - 1, 0), QPoint(0, pixels - 1), QPoint(pixels - 1, pixels - 1)})
            QCOMPARE(qAlpha(icon.pixel(corner)), 0);
    }

    // The build decodes the pictures of normal density ahead; the window must then draw
    // exactly what decoding the PNG would give it, from the pixels where they are held.
    void decodedAtBuildIsThePng_data() { addPictureRows(); }

    void decodedAtBuildIsThePng()
    {
        QFETCH(QString, name);
        const QString png = QStringLiteral(":/art/") + name + QStringLiteral(".png");
        const QImage decoded = readPng(png);
        QCOMPARE(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(decoded,
                 QImage::fromData(readAll(png), "png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const QResource held(QStringLiteral(":/art-decoded/") + name + QStringLiteral(".argb"));
        QVERIFY2(held.isValid(), "not decoded by the build");
        QCOMPARE(held.compressionAlgorithm(), QResource::NoCompression);
        QVERIFY2(decoded.constBits() == held.data() + predecoded::kHeaderSize, "the pixels were copied");
        // The file says in which order its words are.
        const QByteArrayView mark(held.data(), 4);
        QCOMPARE(mark, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRA" : "ARGB");
    }

    // Bytes of another layout, or of a machine of the other byte order, are no picture:
    // the program decodes the PNG instead.
    void decodedBytesOfAnotherLayoutAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        const auto file = [](quint32 mark, quint32 width, quint32 height, qsizetype pixelBytes) {
            const quint32 header[] = {mark, width, height};
            QByteArray bytes(reinterpret_cast<const char *>(header), sizeof header);
            return bytes + QByteArray(pixelBytes, '\x7f');
        };
        QTest::addRow("this machine's") << file(predecoded::kByteOrderMark, 2, 3, 24) << true;
        QTest::addRow("the other byte order") << file(qbswap(predecoded::kByteOrderMark), 2, 3, 24) << false;
        // Width and height alone, as before the mark: the width is no mark.
        QTest::addRow("no mark") << file(2, 3, 0x7f7f7f7f, 20) << false;
        QTest::addRow("a pixel short") << file(predecoded::kByteOrderMark, 2, 3, 20) << false;
        QTest::addRow("a pixel over") << file(predecoded::kByteOrderMark, 2, 3, 28) << false;
        QTest::addRow("no width") << file(predecoded::kByteOrderMark, 0, 3, 0) << false;
        QTest::addRow("wider than any picture")
            << file(predecoded::kByteOrderMark, 0x40000001, 1, 0) << false;
        QTest::addRow("cut in the header") << file(predecoded::kByteOrderMark, 2, 3, 0).first(8) << false;
    }

    void decodedBytesOfAnotherLayoutAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        // Word-aligned, as the program's resources hold them.
        std::vector<quint32> words(std::size_t(bytes.size() + 3) / 4);
        std::memcpy(words.data(), bytes.constData(), std::size_t(bytes.size()));
        const QImage image = predecoded::wrap(reinterpret_cast<const uchar *>(words.data()), bytes.size());
        QCOMPARE(!image.isNull(), taken);
        if (taken)
            QCOMPARE(image.size(), QSize(2, 3));
    }

    void programIcon()
    {
        const std::optional<std::vector<IcoEntry>> entries =
            readIco(readAll(QStringLiteral(ART_SOURCE_DIR "/icons/program.ico")));
        QVERIFY2(entries, "program.ico is not a well-formed icon file");
        QCOMPARE(entries->size(), std::size(kIconSizes));
        for (size_t i = 0; i < entries->size(); ++i) {
            const IcoEntry &entry = entries->at(i);
            const int pixels = kIconSizes[i];
            QCOMPARE(QSize(entry.width, entry.height), QSize(pixels, pixels));
            QCOMPARE(entry.bitCount, 32);
            QCOMPARE(entry.png, pixels == 256);
            QCOMPARE(entry.image, QImage(iconThemeFile(pixels)).convertToFormat(QImage::Format_ARGB32));
        }
    }
};

QTEST_MAIN(ArtShippedTest)
#include "shipped_test.moc"
