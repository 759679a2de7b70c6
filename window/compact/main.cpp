// Reads the window design at build time, with the program's own reader and against the
// program's own form, and writes it in the compact form that the program builds its
// window from: no XML is read as the program starts. A design the reader refuses fails
// the build with its file, line and column.
//
//   design_compact DESIGN.ui OUTPUT

#include "Unit2.h"
#include "design/compact.h"
#include "design/reader.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace
{

using namespace Qt::StringLiterals;

// Qt's remarks on the build machine's session (no runtime folder, say) are nothing to the
// design; once the application stands, a warning is a fault of the design, which the
// program would meet as it starts.
bool started = false;
bool warned = false;

void onMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!started || type == QtDebugMsg || type == QtInfoMsg)
        return;
    warned = true;
    std::fprintf(stderr, "design_compact: Qt warned: %s\n", qUtf8Printable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: design_compact DESIGN.ui OUTPUT\n");
        return 2;
    }
    // The design's pictures become pixmaps as it is read, which takes a GUI application,
    // though no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(onMessage);
    QGuiApplication application(argc, argv);
    started = true;

    const QString from = QString::fromLocal8Bit(argv[1]);
    const QString to = QString::fromLocal8Bit(argv[2]);
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "design_compact: %s: %s\n", qUtf8Printable(from),
                     qUtf8Printable(in.errorString()));
        return 1;
    }
    QByteArray bytes;
    try {
        design::Draft draft;
        design::read(&in, &TForm1::staticMetaObject, &draft);
        bytes = design::compact(draft);
    } catch (const design::Error &error) {
        // The compiler's form, which editors and IDEs take you to.
        QString where = from;
        if (error.at.line > 0)
            where += u":%1:%2"_s.arg(error.at.line).arg(error.at.column);
        std::fprintf(stderr, "%s: error: %s\n", qUtf8Printable(where), qUtf8Printable(error.message));
        return 1;
    }
    if (warned)
        return 1;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "design_compact: %s: %s\n", qUtf8Printable(to),
                     qUtf8Printable(out.errorString()));
        return 1;
    }
    return 0;
}
