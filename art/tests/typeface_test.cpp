// Times New Roman must resolve to Liberation Serif wherever it is missing, Cyrillic
// included, however the machine's font matcher is set up.

#include "art/typeface.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

namespace
{

QFont timesNewRoman(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

bool onBareMachine()
{
    return qEnvironmentVariableIntValue("ART_BARE_FONTCONFIG") == 1;
}

} // namespace

class TypefaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the fallback is installed, at a size no later test asks for, so that
    // no cached font answers for it: shows the bare set-up is one where another serif
    // would sneak in, and so that the test below proves something.
    void bareMachineWouldPickAnotherSerif()
    {
        if (!onBareMachine())
            QSKIP("only meaningful with the font matcher's alias rules removed");
        QVERIFY(QFontInfo(QFont(QStringLiteral("Liberation Serif"))).family() ==
                QStringLiteral("Liberation Serif"));
        QVERIFY(QFontInfo(timesNewRoman(47, false)).family() != QStringLiteral("Liberation Serif"));
    }

    void resolvesToLiberationSerif_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addRow("page text -15") << 15 << false;
        QTest::addRow("memo -13") << 13 << false;
        QTest::addRow("group caption -19") << 19 << false;
        QTest::addRow("task button -21 bold") << 21 << true;
        QTest::addRow("feature list -16 bold") << 16 << true;
    }

    void resolvesToLiberationSerif()
    {
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        installTypefaceFallback();
        const QFont font = timesNewRoman(pixelSize, bold);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(info.bold(), bold);
        const QFontMetrics metrics(font);
        for (const QChar letter : QStringLiteral("ЖжЯяЁёЩщ"))
            QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
    }
};

QTEST_MAIN(TypefaceTest)
#include "typeface_test.moc"
