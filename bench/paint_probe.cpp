// Preloaded (LD_PRELOAD) into a Qt Widgets program to end it right after its first
// painted frame, so that callgrind counts the start-up of the very binary that ships,
// not of a copy of its main(). Before it ends, the program's loaded libraries are
// written to the file named by BENCH_LOADED_LIBRARIES, if set.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <unistd.h>

namespace
{

class FirstFrame final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && object->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(object);
            if (widget->isWindow() && widget->isVisible()) {
                seen_ = true;
                // Queued: the window's children paint and the frame is flushed in the
                // same pass, before the event loop comes round to this.
                QMetaObject::invokeMethod(this, &FirstFrame::finish, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void finish()
    {
        const QString target = qEnvironmentVariable("BENCH_LOADED_LIBRARIES");
        if (!target.isEmpty()) {
            QFile maps(QStringLiteral("/proc/self/maps"));
            QFile out(target);
            if (maps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(maps.readAll());
        }
        // No tear-down: what is counted ends with the first frame.
        _exit(0);
    }

    bool seen_ = false;
};

void watchForFirstFrame()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstFrame(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstFrame)
