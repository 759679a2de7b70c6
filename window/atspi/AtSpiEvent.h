#pragma once

// An AT-SPI object event that Qt's bridge does not pass on, sent by us on Qt's own
// connection to the accessibility bus, where a reader expects our objects' events to come
// from. Header only: the frame and the controls are libraries of their own.

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>

namespace atspievent
{

// The object's path on the bus, as Qt's bridge names it.
inline QString pathOf(QAccessibleInterface *object)
{
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(object));
}

// `member` of org.a11y.atspi.Event.Object from `source`, with its detail, its two numbers
// and the object it names (`about`); nothing where no reader's bus is there.
inline void send(QAccessibleInterface *source, const QString &member, const QString &detail, int first,
                 QAccessibleInterface *about)
{
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected() || !source || !about)
        return;
    const auto reference = [&bus](const QString &path) {
        QDBusArgument argument;
        argument.beginStructure();
        argument << bus.baseService() << QDBusObjectPath(path);
        argument.endStructure();
        return argument;
    };
    QDBusMessage event =
        QDBusMessage::createSignal(pathOf(source), QStringLiteral("org.a11y.atspi.Event.Object"), member);
    event << detail << first << 0
          << QVariant::fromValue(QDBusVariant(QVariant::fromValue(reference(pathOf(about)))))
          << QVariant::fromValue(reference(QStringLiteral("/org/a11y/atspi/accessible/root")));
    bus.send(event);
}

} // namespace atspievent
