// The window's own font set: exactly its three faces, every family the window asks for
// answered by one of them under the window's rendering rules, whatever the user's and
// the system's configuration say (this test runs with hostile ones of both).

#include "art/font_set.h"

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

namespace
{

struct Match {
    QString file;
    int hintStyle = -1;
    bool hinting = false;
    bool antialias = false;
    int rgba = -1;
    int lcdFilter = -1;
};

// What fontconfig answers Qt for a family at a pixel size, as Qt asks it.
Match match(const char *family, double pixelSize, int weight)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    Match m;
    if (!found)
        return m;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        m.file = QString::fromUtf8(reinterpret_cast<const char *>(file)).section(QLatin1Char('/'), -1);
    FcBool flag = FcFalse;
    if (FcPatternGetBool(found, FC_HINTING, 0, &flag) == FcResultMatch)
        m.hinting = flag;
    if (FcPatternGetBool(found, FC_ANTIALIAS, 0, &flag) == FcResultMatch)
        m.antialias = flag;
    FcPatternGetInteger(found, FC_HINT_STYLE, 0, &m.hintStyle);
    FcPatternGetInteger(found, FC_RGBA, 0, &m.rgba);
    FcPatternGetInteger(found, FC_LCD_FILTER, 0, &m.lcdFilter);
    FcPatternDestroy(found);
    return m;
}

} // namespace

class FontSetTest : public QObject
{
    Q_OBJECT

public:
    explicit FontSetTest(bool made) : made_(made) {}

private Q_SLOTS:
    void madeBeforeTheApplication() { QVERIFY(made_); }

    void holdsOnlyTheThreeFaces()
    {
        QStringList faces;
        const FcFontSet *fonts = FcConfigGetFonts(nullptr, FcSetSystem);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8 *file = nullptr;
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
            faces << QString::fromUtf8(reinterpret_cast<const char *>(file));
        }
        faces.sort();
        QCOMPARE(faces,
                 QStringList({u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_qs,
                              u"/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf"_qs,
                              u"/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"_qs}));
    }

    // A cache fontconfig writes goes to the first of these it may write to: for an
    // ordinary user, with the system's caches out of date, that was their home folder.
    void keepsNoCacheInTheUsersFolders()
    {
        const QString home = QDir::homePath();
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QStringList folders;
        FcStrList *dirs = FcConfigGetCacheDirs(nullptr);
        while (const FcChar8 *dir = FcStrListNext(dirs))
            folders << QString::fromUtf8(reinterpret_cast<const char *>(dir));
        FcStrListDone(dirs);
        QVERIFY(!folders.isEmpty()); // the system's caches are still read
        for (const QString &folder : std::as_const(folders)) {
            QVERIFY2(!folder.startsWith(home), qPrintable(folder));
            QVERIFY2(!folder.startsWith(cache), qPrintable(folder));
        }
    }

    void answersWithTheWindowsRules_data()
    {
        QTest::addColumn<QByteArray>("family");
        QTest::addColumn<double>("pixelSize");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("file");
        QTest::addRow("page text -15") << QByteArray("Times New Roman") << 15.0 << FC_WEIGHT_REGULAR
                                       << u"LiberationSerif-Regular.ttf"_qs;
        QTest::addRow("task button -21 bold")
            << QByteArray("Times New Roman") << 21.0 << FC_WEIGHT_BOLD << u"LiberationSerif-Bold.ttf"_qs;
        QTest::addRow("serif") << QByteArray("serif") << 13.0 << FC_WEIGHT_REGULAR
                               << u"LiberationSerif-Regular.ttf"_qs;
        // The caption: Qt's own name for the system font, and a desktop's.
        QTest::addRow("caption, Sans Serif")
            << QByteArray("Sans Serif") << 12.0 << FC_WEIGHT_REGULAR << u"DejaVuSans.ttf"_qs;
        QTest::addRow("caption, Cantarell")
            << QByteArray("Cantarell") << 14.67 << FC_WEIGHT_REGULAR << u"DejaVuSans.ttf"_qs;
    }

    void answersWithTheWindowsRules()
    {
        QFETCH(QByteArray, family);
        QFETCH(double, pixelSize);
        QFETCH(int, weight);
        QFETCH(QString, file);
        const Match m = match(family.constData(), pixelSize, weight);
        QCOMPARE(m.file, file);
        QVERIFY(m.antialias);
        QVERIFY(m.hinting);
        QCOMPARE(m.hintStyle, FC_HINT_SLIGHT);
        QCOMPARE(m.rgba, FC_RGBA_NONE);
        QCOMPARE(m.lcdFilter, FC_LCD_DEFAULT);
    }

    void qtSeesOnlyTheSet()
    {
        QFont font(u"Times New Roman"_qs);
        font.setPixelSize(15);
        QCOMPARE(QFontInfo(font).family(), u"Liberation Serif"_qs);
        QStringList families = QFontDatabase::families();
        families.sort();
        // The faces, and the three generic names Qt always adds.
        QCOMPARE(families, QStringList({u"DejaVu Sans"_qs, u"Liberation Serif"_qs, u"Monospace"_qs,
                                        u"Sans Serif"_qs, u"Serif"_qs}));
    }

private:
    bool made_;
};

int main(int argc, char *argv[])
{
    // As the launcher does: before the application object, which asks fontconfig first.
    const bool made = useOwnFontSet();
    QGuiApplication application(argc, argv);
    FontSetTest test(made);
    return QTest::qExec(&test, argc, argv);
}

#include "font_set_test.moc"
