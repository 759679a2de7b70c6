#include "AccessibilityBus.h"

#if defined(LAUNCHER_ATSPI)

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Qt 6.4's bridge keeps what it built on the accessibility bus in private members and
// builds it only while they are empty; it has no way of its own to start again on a new
// bus. These reach the members, as an explicit instantiation may name a private one.
namespace
{

template <typename Tag, typename Tag::Type Member> struct Reach {
    friend typename Tag::Type member(Tag) { return Member; }
};

struct QtAdaptor {
    using Type = AtSpiAdaptor *QSpiAccessibleBridge::*;
    friend Type member(QtAdaptor);
};
struct QtCache {
    using Type = QSpiDBusCache *QSpiAccessibleBridge::*;
    friend Type member(QtCache);
};
struct QtDeviceEvents {
    using Type = DeviceEventControllerAdaptor *QSpiAccessibleBridge::*;
    friend Type member(QtDeviceEvents);
};
struct QtBusConnection {
    using Type = DBusConnection *QSpiAccessibleBridge::*;
    friend Type member(QtBusConnection);
};

template struct Reach<QtAdaptor, &QSpiAccessibleBridge::dbusAdaptor>;
template struct Reach<QtCache, &QSpiAccessibleBridge::cache>;
template struct Reach<QtDeviceEvents, &QSpiAccessibleBridge::dec>;
template struct Reach<QtBusConnection, &QSpiAccessibleBridge::dbusConnection>;

const QString kBusName = u"org.a11y.Bus"_s;
const QString kConnectionName = u"a11y"_s; // the name Qt's bridge connects under

QSpiAccessibleBridge *qtBridge()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    // Platforms without AT-SPI give a plain QPlatformAccessibility.
    return integration ? dynamic_cast<QSpiAccessibleBridge *>(integration->accessibility()) : nullptr;
}

// Qt's own object that connects it, a QObject and nothing before it; its class has no
// type information outside Qt, which a cast the compiler checks would need.
QObject *qtConnection(QSpiAccessibleBridge *bridge)
{
    return reinterpret_cast<QObject *>(bridge->*member(QtBusConnection{}));
}

// Takes Qt's bridge off the accessibility bus, as it was before it first met one: what it
// built there is gone, and so is the connection. Until the next bus, every event of the
// window and every key press is the window's alone, with nothing sent where no one
// answers (each key would wait for that answer, and then print the error).
void leaveBus(QSpiAccessibleBridge *bridge)
{
    if (bridge->*member(QtAdaptor{})) {
        // What it built there are its children, found by their class names: the headers
        // Qt leaves us do not show all three classes. The bridge's D-Bus adaptor goes
        // with the object Qt D-Bus keeps of its adaptors, which would still list it.
        static constexpr std::string_view kBuilt[] = {
            "AtSpiAdaptor", "QSpiDBusCache", "DeviceEventControllerAdaptor", "QDBusAdaptorConnector"};
        const QObjectList children = bridge->children(); // a copy: each delete edits the list
        for (QObject *child : children) {
            if (std::ranges::find(kBuilt, std::string_view(child->metaObject()->className())) !=
                std::end(kBuilt))
                delete child;
        }
        bridge->*member(QtAdaptor{}) = nullptr;
        bridge->*member(QtCache{}) = nullptr;
        bridge->*member(QtDeviceEvents{}) = nullptr;
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
}

// Puts Qt's bridge on the bus at `address`, as it puts itself on the first: its own slot
// connects, and tells the bridge, which builds everything anew there and tells the
// activation observers (ScreenPixels wraps the new objects from there).
void joinBus(QSpiAccessibleBridge *bridge, const QString &address)
{
    leaveBus(bridge);
    if (!QDBusConnection::connectToBus(address, kConnectionName).isConnected()) {
        QDBusConnection::disconnectFromBus(kConnectionName);
        return;
    }
    QMetaObject::invokeMethod(qtConnection(bridge), "connectA11yBus", Qt::DirectConnection,
                              Q_ARG(QString, address));
}

// The socket a D-Bus address names first ("unix:path=..." or "unix:abstract=..."), its
// %xx escapes undone, with a zero byte first for an abstract one; empty for any other.
QByteArray socketOf(const QString &addresses)
{
    for (const QString &address : addresses.split(u';')) {
        if (!address.startsWith(u"unix:"))
            continue;
        for (const QString &pair : address.mid(5).split(u',')) {
            const bool abstract = pair.startsWith(u"abstract=");
            if (abstract || pair.startsWith(u"path="))
                return (abstract ? QByteArray(1, '\0') : QByteArray()) +
                       QByteArray::fromPercentEncoding(pair.section(u'=', 1).toLatin1());
        }
    }
    return {};
}

// Qt connects to a bus and waits for it as long as it takes, the window frozen: the bus
// at `address` is first greeted as D-Bus greets it, without waiting, and joined only
// once it answers, within half a second. The socket, and the timer, are there only while
// the greeting is.
void greetThenJoin(QSpiAccessibleBridge *bridge, const QString &address, QObject *owner)
{
    const QByteArray path = socketOf(address);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof where.sun_path)
        return;
    std::memcpy(where.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    static constexpr char kGreeting[] = "\0AUTH\r\n";
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<std::size_t>(path.size()));
    // A local socket connects at once or not at all; one whose queue is full would take
    // as long as a silent bus.
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr *>(&where), length) != 0 ||
        send(fd, kGreeting, sizeof kGreeting - 1, MSG_NOSIGNAL) != sizeof kGreeting - 1) {
        if (fd >= 0)
            close(fd);
        return;
    }
    auto *answer = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
    auto *bound = new QTimer(answer);
    // Whichever comes first, the answer or the end of the time, ends the greeting.
    const auto end = [answer, bound, fd] {
        bound->stop();
        answer->setEnabled(false);
        answer->deleteLater();
        close(fd);
    };
    QObject::connect(bound, &QTimer::timeout, answer, end);
    QObject::connect(answer, &QSocketNotifier::activated, answer, [bridge, address, fd, end] {
        char reply[64];
        const bool answered = recv(fd, reply, sizeof reply, 0) > 0;
        end();
        if (answered && bridge->isActive())
            joinBus(bridge, address);
    });
    bound->setSingleShot(true);
    bound->start(std::chrono::milliseconds(500));
}

// Follows the accessibility bus: the session bus's word on the owner of org.a11y.Bus,
// and the word of Qt's connection itself that the bus is gone.
class BusFollower : public QObject
{
    Q_OBJECT

public:
    explicit BusFollower(QSpiAccessibleBridge *bridge) : QObject(qGuiApp), bridge_(bridge)
    {
        // Qt's bridge watches only for the bus's name to be taken, and then does nothing
        // when it was on already. The name's owner changes however the bus restarts: its
        // launcher ends with its bus daemon, and a launcher's own end leaves the daemon
        // running, alive but deserted. Either way the address comes from the new owner.
        auto *watcher = new QDBusServiceWatcher(kBusName, QDBusConnection::sessionBus(),
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &BusFollower::ownerChanged);
        // Qt's connection is made, and made anew, as accessibility turns on.
        struct Activation : QAccessible::ActivationObserver {
            void accessibilityActiveChanged(bool active) override
            {
                if (active)
                    QTimer::singleShot(0, follower, &BusFollower::watchConnection);
            }
            BusFollower *follower = nullptr;
        };
        static Activation activation;
        activation.follower = this;
        QAccessible::installActivationObserver(&activation);
        watchConnection();
    }

private Q_SLOTS:
    // A daemon that ends is known here first, before its launcher's name changes hands: no
    // key then waits for an answer from it.
    void connectionLost()
    {
        if (!bridge_->isActive())
            return;
        leaveBus(bridge_);
        leftOne_ = true;
        // A launcher that starts its daemon again keeps its name; one that ends answers
        // no more, or with the address no one listens at now.
        askForAddress(kBusName);
    }

private:
    void watchConnection()
    {
        QDBusConnection bus(kConnectionName);
        if (bus.isConnected())
            bus.connect(QString(), u"/org/freedesktop/DBus/Local"_s, u"org.freedesktop.DBus.Local"_s,
                        u"Disconnected"_s, this, SLOT(connectionLost()));
    }

    void ownerChanged(const QString &, const QString &oldOwner, const QString &newOwner)
    {
        // While no reader is on, Qt joins the next bus itself once one turns on; and so
        // it does the first bus that comes while the window shows.
        if (!bridge_->isActive())
            return;
        if (!oldOwner.isEmpty()) {
            leaveBus(bridge_);
            leftOne_ = true;
        }
        if (newOwner.isEmpty() || !leftOne_)
            return;
        askForAddress(newOwner);
    }

    void askForAddress(const QString &owner)
    {
        QDBusMessage ask =
            QDBusMessage::createMethodCall(owner, u"/org/a11y/bus"_s, kBusName, u"GetAddress"_s);
        ask.setAutoStartService(false); // a bus no one runs now is not started for us
        auto *answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            const QDBusPendingReply<QString> address = *call;
            call->deleteLater();
            if (address.isValid() && bridge_->isActive())
                greetThenJoin(bridge_, address.value(), this);
        });
    }

    QSpiAccessibleBridge *bridge_;
    bool leftOne_ = false;
};

} // namespace

namespace accessibilitybus
{

void followRestarts()
{
    // A platform without AT-SPI (offscreen, as the tools run) has no bridge, and then the
    // session bus is not asked for at all; a Qt whose bridge joins a bus another way is
    // left as it is.
    QSpiAccessibleBridge *bridge = qtBridge();
    if (!bridge || !qtConnection(bridge) ||
        qtConnection(bridge)->metaObject()->indexOfSlot("connectA11yBus(QString)") < 0)
        return;
    // A bus named by AT_SPI_BUS_ADDRESS is Qt's for good, whatever org.a11y.Bus does.
    if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    if (QDBusConnection::sessionBus().isConnected())
        new BusFollower(bridge);
}

} // namespace accessibilitybus

#include "AccessibilityBus.moc"

#else

namespace accessibilitybus
{

void followRestarts() {}

} // namespace accessibilitybus

#endif
