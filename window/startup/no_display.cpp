#include "startup/no_display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
QByteArray programName;

const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

// What the user set, fit for one line of a terminal: control characters (an escape
// sequence, a line feed) are shown as C escapes instead of acting on the terminal.
QString escaped(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        if (c == u'\\') {
            shown += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            shown += QStringLiteral("\\n");
        } else if (c == u'\t') {
            shown += QStringLiteral("\\t");
        } else if (c == u'\r') {
            shown += QStringLiteral("\\r");
        } else if (c.category() == QChar::Other_Control) {
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

// One line of ours on standard error, and the end: status 1, no core.
[[noreturn]] void endWith(const QString &what)
{
    const QByteArray line = programName + ": " + what.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

QString xDisplay()
{
    return escaped(qEnvironmentVariable("DISPLAY"));
}

// The display the user meant, in the terms the user set it in.
QString unreachableDisplay()
{
    QString platform =
        qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0).toLower();
    if (platform.isEmpty()) {
#ifdef Q_OS_WIN
        platform = QStringLiteral("windows");
#else
        platform = QStringLiteral("xcb");
#endif
    }
    if (platform == u"xcb") {
        const QString display = xDisplay();
        return display.isEmpty() ? QStringLiteral("не задан дисплей X (переменная DISPLAY пуста)")
                                 : QStringLiteral("нет связи с дисплеем X \"%1\"").arg(display);
    }
    if (platform == u"wayland") {
        const QString display = escaped(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")));
        return QStringLiteral("нет связи с дисплеем Wayland \"%1\"").arg(display);
    }
    return QStringLiteral("платформа окон \"%1\" недоступна").arg(escaped(platform));
}

void passOn(const HeldMessage &message)
{
    const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                     orNull(message.category));
    qt_message_output(message.type, context, message.text);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt names its platform only once one has come up; a fatal message before that is
    // the one that would abort for want of a window system.
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty())
        endWith(unreachableDisplay() + QStringLiteral(", окно показать негде"));
    const std::lock_guard lock(heldMutex);
    if (type == QtFatalMsg) {
        // Any other fatal message ends the program as Qt means it to, after what came before.
        qInstallMessageHandler(previousHandler);
        for (const HeldMessage &message : held)
            passOn(message);
        held.clear();
        previousHandler(type, context, text);
        return;
    }
    held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                    QByteArray(context.category), text});
}

// Once the window is up, Qt's X platform reports a connection that broke (the server
// ended, or the client was killed off it) with an English warning, and then ends the
// program with exit(1). It is known by that warning's text, which Qt does not translate.
void watchConnection(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(u"The X11 connection broke"))
        endWith(QStringLiteral("прервана связь с дисплеем X \"%1\", окно закрыто").arg(xDisplay()));
    previousHandler(type, context, text);
}

} // namespace

NoDisplayGuard::NoDisplayGuard(const char *programPath)
{
    QByteArray path(programPath ? programPath : "");
    programName = escaped(QString::fromLocal8Bit(path.mid(path.lastIndexOf('/') + 1))).toUtf8();
    if (programName.isEmpty())
        programName = "Project2";
    previousHandler = qInstallMessageHandler(holdMessage);
}

NoDisplayGuard::~NoDisplayGuard()
{
    release();
}

void NoDisplayGuard::release()
{
    if (!held_)
        return;
    held_ = false;
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        qInstallMessageHandler(watchConnection);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages)
        passOn(message);
}
