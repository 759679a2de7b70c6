// The committed pictures and icons must be what the drawing code draws now: a change
// to either alone fails here. Redraw with the art_regenerate target.

#include "art_files.h"
#include "ico_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace
{

const QString kArtFolder = QStringLiteral(ART_SOURCE_DIR);

const std::vector<ArtFile> &drawnFiles()
{
    static const std::vector<ArtFile> files = drawArtFiles();
    return files;
}

QByteArray shipped(const QString &path)
{
    QFile file(QDir(kArtFolder).filePath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Largest difference in any channel of any pixel; a different size counts as 256.
// Encoders may pack the same pixels differently, so pixels are compared, not bytes.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Tolerance for last-bit differences of another maths library or rasteriser build.
constexpr int kTolerance = 2;

} // namespace

class DrawingMatchesShippedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("drawn");
        for (const ArtFile &file : drawnFiles())
            if (file.path.endsWith(QStringLiteral(".png")))
                QTest::addRow("%s", qPrintable(file.path)) << file.path << file.bytes;
    }

    void picture()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, drawn);
        const QImage shippedImage = QImage::fromData(shipped(path), "png");
        QVERIFY2(!shippedImage.isNull(), "missing or unreadable in art/");
        const int difference = largestDifference(QImage::fromData(drawn, "png"), shippedImage);
        QVERIFY2(difference <= kTolerance, qPrintable(QStringLiteral("differs by up to %1").arg(difference)));
    }

    void programIcon()
    {
        const auto drawn = std::find_if(drawnFiles().begin(), drawnFiles().end(), [](const ArtFile &file) {
            return file.path.endsWith(QStringLiteral(".ico"));
        });
        QVERIFY(drawn != drawnFiles().end());
        const auto fresh = readIco(drawn->bytes);
        const auto committed = readIco(shipped(drawn->path));
        QVERIFY(fresh && committed);
        QCOMPARE(committed->size(), fresh->size());
        for (size_t i = 0; i < fresh->size(); ++i) {
            QCOMPARE(committed->at(i).width, fresh->at(i).width);
            QCOMPARE(committed->at(i).png, fresh->at(i).png);
            QVERIFY(largestDifference(fresh->at(i).image, committed->at(i).image) <= kTolerance);
        }
    }

    // A picture dropped from the drawing code must not linger in art/ and ship.
    void nothingStaleIsShipped()
    {
        QSet<QString> drawn;
        for (const ArtFile &file : drawnFiles())
            drawn.insert(file.path);
        for (const QString &folder : {QStringLiteral("pictures"), QStringLiteral("icons")}) {
            QDirIterator it(QDir(kArtFolder).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = QDir(kArtFolder).relativeFilePath(it.next());
                QVERIFY2(drawn.contains(path),
                         qPrintable(path + QStringLiteral(" is not drawn by art/draw")));
            }
        }
    }
};

QTEST_MAIN(DrawingMatchesShippedTest)
#include "drawing_matches_shipped_test.moc"
