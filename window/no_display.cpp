#include "no_display.h"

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
        const QString display = qEnvironmentVariable("DISPLAY");
        return display.isEmpty() ? QStringLiteral("не задан дисплей X (переменная DISPLAY пуста)")
                                 : QStringLiteral("нет связи с дисплеем X \"%1\"").arg(display);
    }
    if (platform == u"wayland") {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return QStringLiteral("нет связи с дисплеем Wayland \"%1\"").arg(display);
    }
    return QStringLiteral("платформа окон \"%1\" недоступна").arg(platform);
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
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty()) {
        const QByteArray line =
            programName + ": " + unreachableDisplay().toUtf8() + ", окно показать негде\n";
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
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

} // namespace

NoDisplayGuard::NoDisplayGuard(const char *programPath)
{
    QByteArray path(programPath ? programPath : "");
    programName = path.mid(path.lastIndexOf('/') + 1);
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
        qInstallMessageHandler(previousHandler);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages)
        passOn(message);
}
