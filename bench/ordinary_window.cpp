// The launcher's window written the ordinary Qt way, for the start-up to be measured
// against: the design turned into a stock Designer form at build time (ordinary_form.py)
// and compiled by uic, every page built at start, pictures read from PNG resources,
// the system's font configuration, Qt's own style.

#include "ui_ordinary_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace
{

// Designer's fonts carry no pixel size: the form names it as a dynamic property, and
// the control's font takes it here, before the window shows, so that the text is drawn
// at the sizes the launcher draws it.
void applyPixelSizes(QWidget *form)
{
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : widgets) {
        const QVariant size = widget->property("pixelSize");
        if (!size.isValid())
            continue;
        QFont font = widget->font();
        font.setPixelSize(size.toInt());
        widget->setFont(font);
    }
}

// A picture missing from the resources leaves an empty label, which draws faster than
// the window it stands for: such a window must not be measured.
bool allPicturesFound(const QWidget *form)
{
    bool found = true;
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        const QVariant picture = label->property("picture");
        if (picture.isValid() && label->pixmap().isNull()) {
            qWarning("ordinary_window: no picture %s in the resources", qPrintable(picture.toString()));
            found = false;
        }
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    QApplication::setDesktopFileName(QStringLiteral("kavorin-zumtrix"));

    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QWidget window;
    Ui::OrdinaryForm form;
    form.setupUi(&window);
    applyPixelSizes(&window);
    if (!allPicturesFound(&window))
        return 1;
    window.setFixedSize(window.size());
    window.show();
    return QApplication::exec();
}
