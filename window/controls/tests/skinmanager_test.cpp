/*
 * Checks which skin the manager settles on, an outside file or the built-in one, and that the
 * form's controls draw with it. Most tests write a skin file into a temporary folder, point the
 * manager at it, activate it and read back the values or the pixels. Outside skins carry a panel
 * colour of their own, which is how the tests tell the two apart. Others cover special files, a
 * file swapped during reading, and how activation stacks and hides the controls.
 */
#include "TsButton.h"
#include "TsGroupBox.h"
#include "TsImage.h"
#include "TsLabel.h"
#include "TsPanel.h"
#include "TsSkinManager.h"
#include "testing/pixels.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Which skin the manager takes, and that the form's controls then paint with it.
class SkinManagerTest : public QObject
{
    Q_OBJECT

    static inline const QString kName = QStringLiteral("MetroUI (internal)");
    // The panel colour of every outside skin written here; the internal skin's differs.
    static constexpr QRgb kOutsidePanel = 0x123456;

    // One value is enough: the internal panel colour is 0xF6F6F6, so 0x123456 can only have come
    // from a file written here.
    static bool tookTheOutsideSkin(const TsSkinManager &manager)
    {
        return manager.skin()->panelLow == kOutsidePanel;
    }

    // The panel colour goes in as raw text and is not checked, so a caller can also make a
    // malformed file with it.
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

    // Works by replacing the exact lines "title.height = 30" and "frame.width = 8". If their text
    // in skinFile() changes, nothing is replaced and the sizes stay at 30 and 8, so keep the two
    // in step.
    static QByteArray skinFileWithSizes(const QString &titleHeight, const QString &frameWidth)
    {
        return skinFile(QStringLiteral("#123456"))
            .replace("title.height = 30", "title.height = " + titleHeight.toUtf8())
            .replace("frame.width = 8", "frame.width = " + frameWidth.toUtf8());
    }

    // A valid skin padded with a comment line to exactly `size` bytes.
    static QByteArray skinFileOfSize(qsizetype size)
    {
        // The # opens a comment line, so the filling adds length without touching any value.
        QByteArray content = skinFile(QStringLiteral("#123456")) + "#";
        // One byte is kept back for the line break: a content of n bytes gets size - n - 1 filler
        // bytes plus 1, which makes size. The size must exceed the length of the skin itself.
        content += QByteArray(size - content.size() - 1, 'x') + "\n";
        return content;
    }

    // Creates the folders on the way. A failed open marks the test as failed but returns only from
    // this helper. The file is closed on return, so its content is on disk for the manager to
    // read.
    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(content);
    }

    // A form as the design makes it: controls, and the manager as a hidden child.
    struct Form {
        // Owns the top-level window, and with it the form and all its children; the other members
        // are plain pointers into that tree.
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
            // Sits inside the group box, not directly on the form, to show that the skin also
            // reaches deeper levels.
            nestedLabel = new TsLabel(box);
            manager = new TsSkinManager(form);
            window.reset(form);
        }

        // The skin name and folder must be set before activation, which reads them.
        void activate(const QString &directory, const QString &name = kName)
        {
            manager->setProperty("skinName", name);
            manager->setProperty("skinDirectory", directory);
            manager->activate(form);
            // Activation may leave the form inside another window, so ownership moves to whatever
            // is on top now. The release must come first: a reset alone would delete the old form,
            // which is still part of that window or is the window itself.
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

        QCOMPARE(form.manager->skin()->panelLow, kOutsidePanel);
        // The value is checked in the manager, in a nested control and on screen, so a skin that
        // is read but not passed on fails too.
        QCOMPARE(form.nestedLabel->skin().panelLow, QRgb(0x123456));
        QCOMPARE(pixels::at(pixels::grab(form.panel), 5, 5), QRgb(0x123456));
        QCOMPARE(form.manager->skin()->titleActive, QRgb(0x112233));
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
        // Five digits instead of six make the colour invalid, and the whole file must then be
        // refused.
        QTest::addRow("malformed skin")
            << kName + QStringLiteral(".skin") << skinFile(QStringLiteral("#12345")) << kName << true;
        // Writing a file below this path turns the skin's own name into a folder.
        QTest::addRow("folder, not file, of that name")
            << kName + QStringLiteral(".skin/colours") << skinFile(QStringLiteral("#123456")) << kName
            << true;
        // The file really exists beside the skin folder and is valid, so joining the name to the
        // folder without a check would find it and take it.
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
        // Any warning fails the test, so falling back to the internal skin has to be silent.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QTemporaryDir root;
        // One level below the temporary folder, so that the row with ../elsewhere still writes
        // inside it.
        const QString folder = root.filePath(QStringLiteral("skins"));
        QDir().mkpath(folder);
        if (!fileName.isEmpty())
            write(QDir(folder).filePath(fileName), content);
        Form form;
        form.activate(setFolder ? folder : QString(), skinName);

        // Compares the whole skin, so no single value of a refused file may remain.
        QCOMPARE(*form.manager->skin(), SkinValues::internal());
        QCOMPARE(pixels::at(pixels::grab(form.panel), 5, 5), QRgb(0xF6F6F6));
    }

    // A title bar lower than its buttons, or none, leaves no way to close the window; one
    // too high or a border too wide pushes the client area off a small screen.
    void sizesOutOfTheirRangeLeaveTheInternalSkin_data()
    {
        QTest::addColumn<QString>("titleHeight");
        QTest::addColumn<QString>("frameWidth");
        QTest::addColumn<bool>("taken");
        // Same sizes as the internal skin, so only the panel colour can show that the file was
        // taken. The rows below sit on both sides of each limit: 24 to 64 for the title bar, 4 to
        // 16 for the border.
        QTest::addRow("sizes of the internal skin") << QStringLiteral("30") << QStringLiteral("8") << true;
        QTest::addRow("title bar as high as its buttons")
            << QStringLiteral("24") << QStringLiteral("8") << true;
        QTest::addRow("highest title bar") << QStringLiteral("64") << QStringLiteral("8") << true;
        QTest::addRow("thinnest border") << QStringLiteral("30") << QStringLiteral("4") << true;
        QTest::addRow("widest border") << QStringLiteral("30") << QStringLiteral("16") << true;
        QTest::addRow("no title bar") << QStringLiteral("0") << QStringLiteral("8") << false;
        QTest::addRow("title bar lower than its buttons")
            << QStringLiteral("23") << QStringLiteral("8") << false;
        QTest::addRow("no border") << QStringLiteral("30") << QStringLiteral("0") << false;
        QTest::addRow("border narrower than the icon's button reaches")
            << QStringLiteral("30") << QStringLiteral("3") << false;
        QTest::addRow("title bar too high") << QStringLiteral("65") << QStringLiteral("8") << false;
        QTest::addRow("border too wide") << QStringLiteral("30") << QStringLiteral("17") << false;
        QTest::addRow("border of 200") << QStringLiteral("30") << QStringLiteral("200") << false;
    }

    void sizesOutOfTheirRangeLeaveTheInternalSkin()
    {
        QFETCH(QString, titleHeight);
        QFETCH(QString, frameWidth);
        QFETCH(bool, taken);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QTemporaryDir skins;
        write(skins.filePath(kName + QStringLiteral(".skin")), skinFileWithSizes(titleHeight, frameWidth));
        Form form;
        form.activate(skins.path());

        QCOMPARE(tookTheOutsideSkin(*form.manager), taken);
        // One size out of range discards the whole file: with a title of 30 and a border of 17,
        // both sizes come from the internal skin.
        QCOMPARE(form.manager->skin()->titleHeight,
                 taken ? titleHeight.toInt() : SkinValues::internal().titleHeight);
        QCOMPARE(form.manager->skin()->frameWidth,
                 taken ? frameWidth.toInt() : SkinValues::internal().frameWidth);
    }

    void onlyARegularFileWithinTheLimitIsRead_data()
    {
        using Make = std::function<bool(const QString &skin, const QString &folder)>;
        // Each row brings a function that creates the file to be met and returns whether that
        // worked, so a failed preparation is not mistaken for a refused skin.
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("taken");
        // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open
        // would hang here.
        QTest::addRow("FIFO without a writer") << Make([](const QString &skin, const QString &) {
            return mkfifo(QFile::encodeName(skin).constData(), 0600) == 0;
        }) << false;
        // This device never reaches an end, so reading until the end would not finish.
        QTest::addRow("link to /dev/zero") << Make([](const QString &skin, const QString &) {
            return QFile::link(QStringLiteral("/dev/zero"), skin);
        }) << false;
        // The FIFO lies outside the skin folder and is reached only through the link, so the check
        // has to look at the target.
        QTest::addRow("link to a FIFO") << Make([](const QString &skin, const QString &folder) {
            const QString fifo = QDir(folder).filePath(QStringLiteral("fifo"));
            return mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 && QFile::link(fifo, skin);
        }) << false;
        // 65536 bytes is the largest size still taken; the next row, at 65537, is refused. Both
        // check the size on disk first, so a wrong filling cannot pass unnoticed.
        QTest::addRow("skin of exactly 64 KiB") << Make([](const QString &skin, const QString &) {
            write(skin, skinFileOfSize(64 * 1024));
            return QFileInfo(skin).size() == 64 * 1024;
        }) << true;
        QTest::addRow("skin one byte over 64 KiB") << Make([](const QString &skin, const QString &) {
            write(skin, skinFileOfSize(64 * 1024 + 1));
            return QFileInfo(skin).size() == 64 * 1024 + 1;
        }) << false;
    }

    void onlyARegularFileWithinTheLimitIsRead()
    {
        using Make = std::function<bool(const QString &skin, const QString &folder)>;
        QFETCH(Make, make);
        QFETCH(bool, taken);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("skins"));
        QDir().mkpath(folder);
        QVERIFY(make(QDir(folder).filePath(kName + QStringLiteral(".skin")), root.path()));

        TsSkinManager manager;
        // Activated once without a folder, then again with one: the second call has to look for
        // the skin afresh and not keep the first result. No form is needed for that.
        manager.activate(nullptr);
        manager.setSkinDirectory(folder);
        manager.activate(nullptr);
        QCOMPARE(tookTheOutsideSkin(manager), taken);
    }

    // The name swapped between a skin and a FIFO while the manager looks at it: a check
    // by name followed by an open by name sooner or later opens the FIFO and waits there
    // for a writer. The watchdog plays that writer, so a hang fails instead of sticking.
    void skinSwappedForAFifoNeverHoldsUpTheStart()
    {
        QTemporaryDir root;
        const QDir dir(root.path());
        const QByteArray skin = QFile::encodeName(dir.filePath(kName + QStringLiteral(".skin")));
        const QByteArray good = QFile::encodeName(dir.filePath(QStringLiteral("good")));
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
        // A second name for the next candidate, so that a single rename can put it in place.
        const QByteArray spare = QFile::encodeName(dir.filePath(QStringLiteral("spare")));
        write(QString::fromLocal8Bit(good), skinFile(QStringLiteral("#123456")));
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);

        // Atomic because the swapper reads it without the mutex, which guards rounds and hung.
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            // Hard links renamed over the name: it is always one or the other, never missing.
            for (bool toFifo = true; !stop; toFifo = !toFifo) {
                // The strict turn between the two matters: rename does nothing and leaves both
                // names in place when they are already links to the same file.
                if (link(toFifo ? fifo.constData() : good.constData(), spare.constData()) == 0)
                    rename(spare.constData(), skin.constData());
            }
        });

        std::mutex mutex;
        std::condition_variable progress;
        int rounds = 0;
        bool hung = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            // Starting at -1 makes the first wait succeed at once, since rounds is 0; after that,
            // each wait needs a new round within five seconds.
            for (int seen = -1; !stop;) {
                if (progress.wait_for(lock, std::chrono::seconds(5),
                                      [&] { return stop || rounds != seen; })) {
                    seen = rounds;
                    continue;
                }
                hung = true;
                // Opening for writing releases a reader stuck in its open, and the close that
                // follows gives it the end of the file. O_NONBLOCK keeps the watchdog from waiting
                // itself: with no reader the open fails at once.
                const int writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    close(writer);
            }
        });

        TsSkinManager manager;
        manager.setSkinDirectory(root.path());
        int outside = 0;
        int internal = 0;
        // Until both sides of the swap have been met often enough to have met the race.
        for (int round = 0; round < 200000 && !(round >= 2000 && outside >= 100 && internal >= 100);
             ++round) {
            // Each activation looks the file up again, which gives the swap another chance to fall
            // between its steps.
            manager.activate(nullptr);
            ++(tookTheOutsideSkin(manager) ? outside : internal);
            // Held to the end of the round, so the read of hung below is covered as well.
            const std::lock_guard lock(mutex);
            ++rounds;
            progress.notify_one();
            if (hung)
                break;
        }
        {
            const std::lock_guard lock(mutex);
            // Set under the mutex, so the watchdog cannot test the condition, miss this
            // notification and sleep on for its full five seconds.
            stop = true;
            progress.notify_one();
        }
        // Both threads are joined before the checks, because a failed QVERIFY2 returns from the
        // test, and destroying a thread that can still be joined ends the program.
        swapper.join();
        watchdog.join();
        QVERIFY2(!hung, "reading the skin waited on the FIFO");
        // If one side was hardly ever met, the race was not really exercised, so that counts as a
        // failure too.
        QVERIFY2(outside >= 100 && internal >= 100,
                 qPrintable(QStringLiteral("outside %1, internal %2").arg(outside).arg(internal)));
    }

    void labelsAndPicturesLieUnderTheOtherControls()
    {
        // The four controls overlap step by step and are created in mixed order, so creation order
        // alone would put the label and picture over the button.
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
        // Taken after activation, when it is settled which window is on top; this owner then
        // deletes the form and everything on it.
        const std::unique_ptr<QWidget> window(form->window());

        // The point 35, 35 lies in the button, label and picture but not the panel, which begins
        // at 40. At 115, 35 the button has already ended, at column 109.
        QCOMPARE(form->childAt(35, 35), button);   // button over label and picture
        QCOMPARE(form->childAt(115, 35), picture); // the later picture over the earlier label
        QCOMPARE(form->childAt(45, 45), panel);
    }

    void managerStaysOutOfSightAndLeavesTheFormAWindow()
    {
        Form form;
        form.activate(QString());
        // The form must still be its own top-level window and not have been placed inside another
        // one.
        QCOMPARE(form.form->window(), form.form);

        form.form->show();
        // Showing a parent also shows those children that were not hidden explicitly, so the
        // manager is checked only after the form is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.form));
        QVERIFY(!form.manager->isVisible());
        QCOMPARE(form.manager->size(), QSize(0, 0));
    }
};

// Supplies the main function and the QApplication; the moc output is included because the test
// class is declared in this source file.
QTEST_MAIN(SkinManagerTest)
#include "skinmanager_test.moc"
