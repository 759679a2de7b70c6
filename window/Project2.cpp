#include "Unit2.h"
#include "art/art_resources.h"
#include "art/font_set.h"
#include "art/typeface.h"
#include "startup/no_display.h"
#include "startup/process_setup.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    prepareProcess(argc > 0 ? argv[0] : nullptr);

    // Before Qt's first question to fontconfig. The application object asks none, not
    // even with GTK's platform theme: the first comes with the first font metrics, as
    // the form is built. Made first all the same, the set stays the only configuration
    // fontconfig ever loads, whatever a platform theme or input method does. The tests'
    // reference build leaves it out, to draw the window as the system's fonts do.
#ifndef LAUNCHER_SYSTEM_FONTS
    useOwnFontSet();
#endif

    // The launcher takes nothing from its command line: Qt sees only the program name.
    int qtArgc = argc > 0 ? 1 : 0;
    NoDisplayGuard noDisplay;
    QApplication application(qtArgc, argv);
    noDisplay.release();
    QApplication::setDesktopFileName(QStringLiteral("ru.kavorin.zumtrix"));

    // Qt's own texts (the memos' context menu, for one) in Russian, like the rest.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral(":/translations/qtbase_ru.qm")))
        QApplication::installTranslator(&qtTexts);

    initArtResources();
    installTypefaceFallback();

    // The pages not shown at first are built after the first frame.
    Form1 = new TForm1(launcher::systemShell(), TForm1::HiddenPages::AfterFirstFrame);
    Form1->window()->show();
    const int exitCode = QApplication::exec();
    delete Form1->window();
    return exitCode;
}
