#include "quiet_qt.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace
{

void abortOnWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "Qt warned: %s\n", qUtf8Printable(message));
    std::abort();
}

} // namespace

void abortOnQtWarnings()
{
    qInstallMessageHandler(abortOnWarning);
}

void startQuietApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzzer";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    abortOnQtWarnings();
}
