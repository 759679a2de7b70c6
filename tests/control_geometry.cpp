// Prints where the window's controls are, so that the real-window tests can click them
// on the real program as a user would: it builds the same window on the offscreen
// platform, with the same start-up steps as Project2, and prints one line per item.
//
//   control <name> <page> <x> <y> <w> <h> <clickX> <clickY>
//       in the client area of the form; page 0..3, or -1 outside the pages; the click
//       point is one that reaches the control itself (its centre where nothing later
//       covers it), -1 -1 when no point does (hidden, or covered everywhere)
//   tab <index> <x> <y> <w> <h>               in the client area of the form
//   entry <list> <index> <x> <y>              centre of the entry in its open popup,
//                                             from the popup window's top-left corner
//   frame <name> <x> <y> <w> <h>              named parts of the window frame, from the
//                                             window's top-left corner
//   form <x> <y> <w> <h>                      the form within the window
//   missing <name> <count>                    characters of the control's texts that its
//                                             font draws as the box of a missing glyph
//   focus <page> <presses> <name>             what that many presses of Tab focus, from
//                                             the tabs with the page on show, until the
//                                             focus is back on the tabs

#include "Unit2.h"
#include "art/art_resources.h"
#include "art/font_set.h"
#include "art/typeface.h"
#include "controls/TsComboBox.h"
#include "controls/TsPageControl.h"
#include "controls/TsTabSheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextLayout>
#include <QTextStream>

#include <cstdio>

namespace
{

class NoShell final : public launcher::Shell
{
public:
    void open(const launcher::ShellRequest &) override {}
};

bool isNamedControl(const QWidget *widget)
{
    static const QRegularExpression designName(QStringLiteral("^(s[A-Z][A-Za-z]*[0-9]+|Версия)$"));
    return designName.match(widget->objectName()).hasMatch();
}

int pageOf(const TForm1 &form, const QWidget *widget)
{
    const QWidget *pages[] = {form.sTabSheet1, form.sTabSheet2, form.sTabSheet3, form.sTabSheet4};
    for (int page = 0; page < 4; ++page)
        if (pages[page] == widget || pages[page]->isAncestorOf(widget))
            return page;
    return -1;
}

bool reaches(const QWidget *window, QPoint inWindow, const QWidget *control)
{
    const QWidget *hit = window->childAt(inWindow);
    return hit && (hit == control || control->isAncestorOf(hit));
}

// The centre if a click there reaches the control, else the nearest point that does.
QPoint clickPoint(const QWidget *window, const QWidget *control)
{
    if (!control->isVisible())
        return {-1, -1};
    const QRect inControl = control->visibleRegion().boundingRect();
    if (inControl.isEmpty())
        return {-1, -1};
    const QPoint centre = control->mapTo(window, control->rect().center());
    if (reaches(window, centre, control))
        return centre;
    QPoint best(-1, -1);
    int bestDistance = 0;
    for (int y = inControl.top() + 1; y < inControl.bottom(); y += 2) {
        for (int x = inControl.left() + 1; x < inControl.right(); x += 2) {
            const QPoint candidate = control->mapTo(window, QPoint(x, y));
            const int distance = (candidate - centre).manhattanLength();
            if ((best.x() < 0 || distance < bestDistance) && reaches(window, candidate, control)) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Laid out as the control paints it, line by line; glyph 0 is the font's "missing" box.
int missingGlyphs(const QString &text, const QFont &font)
{
    int missing = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        QTextLayout layout(line, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            missing += int(run.glyphIndexes().count(0));
    }
    return missing;
}

// Every text a control shows: caption, title, or a list's entries.
QString textsOf(const QWidget *control)
{
    QStringList texts;
    for (const char *property : {"text", "title"})
        texts << control->property(property).toString();
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        for (int index = 0; index < list->count(); ++index)
            texts << list->itemText(index);
    return texts.join(QLatin1Char('\n'));
}

// The design's name of a focused widget, or of the control it is part of.
QString controlName(const QWidget *widget)
{
    for (const QWidget *part = widget; part; part = part->parentWidget())
        if (isNamedControl(part))
            return part->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

// Real key presses, so that each control passes Tab on or keeps it as it would.
void printFocusChain(QTextStream &out, QTabBar *tabs, int page)
{
    tabs->setFocus(Qt::OtherFocusReason);
    for (int presses = 1; presses < 100; ++presses) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &press);
        focused = QApplication::focusWidget();
        if (!focused || focused == tabs)
            return;
        out << "focus " << page << ' ' << presses << ' ' << controlName(focused) << '\n';
    }
}

void printRect(QTextStream &out, QRect rect)
{
    out << rect.x() << ' ' << rect.y() << ' ' << rect.width() << ' ' << rect.height();
}

} // namespace

int main(int argc, char *argv[])
{
    // The launcher's own start-up, so that the window measured is drawn in the same fonts.
    useOwnFontSet();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initArtResources();
    installTypefaceFallback();

    NoShell shell;
    // As the program builds it, so that what is measured is what the program shows.
    TForm1 form(shell, TForm1::HiddenPages::AfterFirstFrame);
    QWidget *window = form.window();
    window->show();
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!form.sMemo1 && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 100);
    if (!form.sMemo1) {
        std::fprintf(stderr, "control_geometry: the hidden pages were never built\n");
        return 1;
    }

    QTextStream out(stdout);
    out << "form ";
    printRect(out, QRect(form.mapTo(window, QPoint(0, 0)), form.size()));
    out << '\n';
    for (const QWidget *part : window->findChildren<QWidget *>()) {
        if (!part->objectName().isEmpty() && !part->objectName().startsWith(QLatin1String("qt_")) &&
            part != &form && !form.isAncestorOf(part)) {
            out << "frame " << part->objectName() << ' ';
            printRect(out, QRect(part->mapTo(window, QPoint(0, 0)), part->size()));
            out << '\n';
        }
    }

    QTabBar *tabs = form.sPageControl1->tabBar();
    for (int index = 0; index < tabs->count(); ++index) {
        out << "tab " << index << ' ';
        printRect(out,
                  QRect(tabs->mapTo(&form, tabs->tabRect(index).topLeft()), tabs->tabRect(index).size()));
        out << '\n';
    }

    for (const QWidget *control : form.findChildren<QWidget *>())
        if (isNamedControl(control))
            out << "missing " << control->objectName() << ' '
                << missingGlyphs(textsOf(control), control->font()) << '\n';
    for (int index = 0; index < tabs->count(); ++index)
        out << "missing tab" << index << ' ' << missingGlyphs(tabs->tabText(index), tabs->font()) << '\n';

    for (int page = 0; page < form.sPageControl1->count(); ++page) {
        form.sPageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        for (const QWidget *control : form.findChildren<QWidget *>()) {
            if (!isNamedControl(control))
                continue;
            // Controls outside the pages are measured once, with the first page showing.
            const int controlPage = pageOf(form, control);
            if (controlPage != page && !(page == 0 && controlPage == -1))
                continue;
            const QPoint click = clickPoint(window, control);
            const QPoint formOrigin = form.mapTo(window, QPoint(0, 0));
            out << "control " << control->objectName() << ' ' << controlPage << ' ';
            printRect(out, QRect(control->mapTo(&form, QPoint(0, 0)), control->size()));
            out << ' ' << (click.x() < 0 ? -1 : click.x() - formOrigin.x()) << ' '
                << (click.y() < 0 ? -1 : click.y() - formOrigin.y()) << '\n';
        }
    }
    window->activateWindow();
    QApplication::processEvents();
    for (int page = 0; page < form.sPageControl1->count(); ++page) {
        form.sPageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        printFocusChain(out, form.sPageControl1->tabBar(), page);
    }
    form.sPageControl1->setCurrentIndex(0);
    QApplication::processEvents();

    for (TsComboBox *list : {form.sComboBox1, form.sComboBox2}) {
        list->showPopup();
        QApplication::processEvents();
        const QAbstractItemView *view = list->view();
        const QWidget *popup = view->window();
        for (int index = 0; index < list->count(); ++index) {
            const QRect item = view->visualRect(view->model()->index(index, list->modelColumn()));
            const QPoint centre = view->viewport()->mapTo(popup, item.center());
            out << "entry " << list->objectName() << ' ' << index << ' ' << centre.x() << ' ' << centre.y()
                << '\n';
        }
        list->hidePopup();
        QApplication::processEvents();
    }
    out.flush();
    return 0;
}
