#include "SkinFrame.h"
#include "TsButton.h"
#include "TsGroupBox.h"
#include "TsImage.h"
#include "TsLabel.h"
#include "TsPanel.h"
#include "TsSkinManager.h"
#include "pixels.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Which skin the manager takes, and that the form's controls then paint with it.
class SkinManagerTest : public QObject
{
    Q_OBJECT

    static inline const QString kName = QStringLiteral("MetroUI (internal)");

    static QByteArray skinFile(const QString &panelLow)
    {
        return QStringLiteral("background = #FFFFFF\ntext = #000000\nborder = #C0C0C0\n"
                              "title.active = #112233\ntitle.active.text = #FFFFFF\n"
                              "title.inactive = #77A1B2\ntitle.inactive.text = #CBE0E9\n"
                              "title.height = 30\nframe.width = 8\n"
                              "button.top = #FFFFFF\nbutton.bottom = #EBEBEB\n"
                              "button.hover.top = #EDEDED\nbutton.hover.bottom = #CECECE\n"
                              "tab.top = #FFFFFF\ntab.bottom = #FCFCFC\npanel.low = %1\n"
                              "selection = #00A9DA\nselection.text = #FFFFFF\n"
                              "edit = #FFFFFF\nedit.text = #000000\n"
                              "combobox = #FFFFFF\ncombobox.text = #000000\n")
            .arg(panelLow)
            .toUtf8();
    }

    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(content);
    }

    // A form as the design makes it: controls, and the manager as a hidden child.
    struct Form {
        std::unique_ptr<QWidget> window;
        QWidget *form;
        TsPanel *panel;
        TsLabel *nestedLabel;
        TsSkinManager *manager;

        Form() : form(new QWidget)
        {
            form->resize(200, 120);
            panel = new TsPanel(form);
            panel->setGeometry(10, 10, 50, 30);
            auto *box = new TsGroupBox(form);
            box->setGeometry(70, 10, 100, 80);
            nestedLabel = new TsLabel(box);
            manager = new TsSkinManager(form);
            window.reset(form);
        }

        void activate(const QString &directory, const QString &name = kName)
        {
            manager->setProperty("skinName", name);
            manager->setProperty("skinDirectory", directory);
            manager->activate(form);
            window.release();
            window.reset(form->window());
        }
    };

private Q_SLOTS:
    void outsideSkinOfTheRightNameIsTaken()
    {
        QTemporaryDir skins;
        write(skins.filePath(kName + QStringLiteral(".skin")), skinFile(QStringLiteral("#123456")));
        Form form;
        form.activate(skins.path());

        QCOMPARE(form.manager->source(), TsSkinManager::Source::Outside);
        QCOMPARE(form.manager->skinFile(),
                 QFileInfo(skins.filePath(kName + QStringLiteral(".skin"))).absoluteFilePath());
        QCOMPARE(form.manager->skin()->panelLow, QRgb(0x123456));
        QCOMPARE(form.nestedLabel->skin().panelLow, QRgb(0x123456));
        QCOMPARE(pixels::at(pixels::grab(form.panel), 5, 5), QRgb(0x123456));
        auto *frame = qobject_cast<SkinFrame *>(form.form->window());
        QVERIFY(frame);
        QCOMPARE(pixels::at(pixels::grab(frame), 100, 3), QRgb(0x77A1B2)); // not active yet
        QCOMPARE(frame->skin().titleActive, QRgb(0x112233));
    }

    void otherwiseTheInternalSkin_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("skinName");
        QTest::addColumn<bool>("setFolder");
        QTest::addRow("no skin folder set") << QString() << QByteArray() << kName << false;
        QTest::addRow("empty skin folder") << QString() << QByteArray() << kName << true;
        QTest::addRow("only a skin of another name")
            << QStringLiteral("Other.skin") << skinFile(QStringLiteral("#123456")) << kName << true;
        QTest::addRow("malformed skin")
            << kName + QStringLiteral(".skin") << skinFile(QStringLiteral("#12345")) << kName << true;
        QTest::addRow("folder, not file, of that name")
            << kName + QStringLiteral(".skin/colours") << skinFile(QStringLiteral("#123456")) << kName
            << true;
        QTest::addRow("name reaching out of the folder")
            << QStringLiteral("../elsewhere/MetroUI (internal).skin") << skinFile(QStringLiteral("#123456"))
            << QStringLiteral("../elsewhere/MetroUI (internal)") << true;
    }

    void otherwiseTheInternalSkin()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, skinName);
        QFETCH(bool, setFolder);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("skins"));
        QDir().mkpath(folder);
        if (!fileName.isEmpty())
            write(QDir(folder).filePath(fileName), content);
        Form form;
        form.activate(setFolder ? folder : QString(), skinName);

        QCOMPARE(form.manager->source(), TsSkinManager::Source::Internal);
        QVERIFY(form.manager->skinFile().isEmpty());
        QCOMPARE(*form.manager->skin(), SkinValues::internal());
        QCOMPARE(pixels::at(pixels::grab(form.panel), 5, 5), QRgb(0xF6F6F6));
    }

    void labelsAndPicturesLieUnderTheOtherControls()
    {
        QWidget *form = new QWidget;
        form->resize(200, 100);
        auto *button = new TsButton(form);
        button->setGeometry(10, 10, 100, 40);
        auto *label = new TsLabel(form);
        label->setGeometry(20, 20, 100, 40);
        auto *picture = new TsImage(form);
        picture->setGeometry(30, 30, 100, 40);
        auto *panel = new TsPanel(form);
        panel->setGeometry(40, 40, 100, 40);
        auto *manager = new TsSkinManager(form);
        manager->activate(form);
        const std::unique_ptr<QWidget> window(form->window());

        QCOMPARE(form->childAt(35, 35), button);   // button over label and picture
        QCOMPARE(form->childAt(115, 35), picture); // the later picture over the earlier label
        QCOMPARE(form->childAt(45, 45), panel);
    }

    void formIsWrappedInTheFrameOnce()
    {
        Form form;
        form.activate(QString());
        auto *frame = qobject_cast<SkinFrame *>(form.form->window());
        QVERIFY(frame);
        QCOMPARE(form.form->pos(), QPoint(8, 30));
        form.manager->activate(form.form);
        QCOMPARE(form.form->window(), frame);
        QCOMPARE(form.form->pos(), QPoint(8, 30));

        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(!form.manager->isVisible());
        QCOMPARE(form.manager->size(), QSize(0, 0));
    }
};

QTEST_MAIN(SkinManagerTest)
#include "skinmanager_test.moc"
