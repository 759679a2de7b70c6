#include "OutputLayout.h"

#ifdef LAUNCHER_WAYLAND_OUTPUTS

#include "WindowSystem.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSocketNotifier>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>

// Declarations only: the library's functions are looked up where Qt has loaded it.
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include <dlfcn.h>

namespace
{

struct zxdg_output_manager_v1;
struct zxdg_output_v1;

// libwayland-client, taken where Qt's Wayland platform has loaded it. Linked into the
// program it would be loaded with libffi at every start, on X too: 0.4 million
// instructions before the first frame.
struct Wayland {
    decltype(&wl_display_connect) connect = nullptr;
    decltype(&wl_display_disconnect) disconnect = nullptr;
    decltype(&wl_display_roundtrip) roundtrip = nullptr;
    decltype(&wl_display_dispatch) dispatch = nullptr;
    decltype(&wl_display_get_fd) fd = nullptr;
    decltype(&wl_proxy_marshal_flags) marshal = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_proxy_destroy) destroy = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    const wl_interface *registryInterface = nullptr;
    const wl_interface *outputInterface = nullptr;

    // The library, or nullptr where it is not loaded or lacks a part.
    static const Wayland *loaded()
    {
        static const Wayland wayland = load();
        return wayland.connect ? &wayland : nullptr;
    }

    // A request of `proxy`, making an object of `made` where the request makes one.
    template <typename T, typename... Args>
    wl_proxy *request(T *proxy, uint32_t opcode, const wl_interface *made, uint32_t flags, Args... args) const
    {
        auto *object = reinterpret_cast<wl_proxy *>(proxy);
        return marshal(object, opcode, made, version(object), flags, args...);
    }

    template <typename T, typename L> void listen(T *proxy, const L *listener, void *data) const
    {
        addListener(reinterpret_cast<wl_proxy *>(proxy),
                    reinterpret_cast<void (**)()>(const_cast<L *>(listener)), data);
    }

private:
    static Wayland load()
    {
        void *library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return {};
        const auto find = [library](auto &to, const char *name) {
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(library, name));
            return to != nullptr;
        };
        Wayland found;
        const bool whole =
            find(found.connect, "wl_display_connect") && find(found.disconnect, "wl_display_disconnect") &&
            find(found.roundtrip, "wl_display_roundtrip") && find(found.dispatch, "wl_display_dispatch") &&
            find(found.fd, "wl_display_get_fd") && find(found.marshal, "wl_proxy_marshal_flags") &&
            find(found.addListener, "wl_proxy_add_listener") && find(found.destroy, "wl_proxy_destroy") &&
            find(found.version, "wl_proxy_get_version") &&
            find(found.registryInterface, "wl_registry_interface") &&
            find(found.outputInterface, "wl_output_interface");
        // Left loaded, as Qt holds it anyway.
        return whole ? found : Wayland{};
    }
};

// xdg-output, as wayland-protocols describes it: the manager makes, for an output, the
// object that tells where the output stands in the compositor's layout and how large it
// is there.
const wl_interface *xdgOutputTypes[] = {nullptr, nullptr}; // the new object's, the output's
const wl_message kManagerRequests[] = {{"destroy", "", nullptr}, {"get_xdg_output", "no", xdgOutputTypes}};
const wl_message kXdgOutputRequests[] = {{"destroy", "", nullptr}};
const wl_message kXdgOutputEvents[] = {{"logical_position", "ii", nullptr},
                                       {"logical_size", "ii", nullptr},
                                       {"done", "", nullptr},
                                       {"name", "2s", nullptr},
                                       {"description", "2s", nullptr}};
const wl_interface kXdgOutputManager = {"zxdg_output_manager_v1", 3, 2, kManagerRequests, 0, nullptr};
const wl_interface kXdgOutput = {"zxdg_output_v1", 3, 1, kXdgOutputRequests, 5, kXdgOutputEvents};
constexpr uint32_t kDestroy = 0;
constexpr uint32_t kGetXdgOutput = 1;

struct XdgOutputListener {
    void (*logicalPosition)(void *, zxdg_output_v1 *, int32_t, int32_t);
    void (*logicalSize)(void *, zxdg_output_v1 *, int32_t, int32_t);
    void (*done)(void *, zxdg_output_v1 *);
    void (*name)(void *, zxdg_output_v1 *, const char *);
    void (*description)(void *, zxdg_output_v1 *, const char *);
};

// What the compositor says of one output: its current mode, its scale, and where it
// stands in the layout and how large it is there.
struct Output {
    uint32_t name = 0;
    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    QSize mode;
    int scale = 1;
    QRect layout;
    void (*told)(void *) = nullptr; // said at each of its "done"s
    void *listener = nullptr;

    ~Output()
    {
        const Wayland *wayland = Wayland::loaded();
        if (xdgOutput)
            wayland->request(xdgOutput, kDestroy, nullptr, WL_MARSHAL_FLAG_DESTROY);
        if (output)
            wayland->destroy(reinterpret_cast<wl_proxy *>(output));
    }
};

void onGeometry(void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                int32_t)
{
}

void onMode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<Output *>(data)->mode = {width, height};
}

void onScale(void *data, wl_output *, int32_t factor)
{
    static_cast<Output *>(data)->scale = factor;
}

void onDone(void *data, wl_output *)
{
    const auto *output = static_cast<Output *>(data);
    output->told(output->listener);
}

void onName(void *, wl_output *, const char *) {}
void onDescription(void *, wl_output *, const char *) {}

const wl_output_listener kOutputListener = {onGeometry, onMode, onDone, onScale, onName, onDescription};

void onLogicalPosition(void *data, zxdg_output_v1 *, int32_t x, int32_t y)
{
    static_cast<Output *>(data)->layout.moveTopLeft({x, y});
}

void onLogicalSize(void *data, zxdg_output_v1 *, int32_t width, int32_t height)
{
    static_cast<Output *>(data)->layout.setSize({width, height});
}

void onXdgDone(void *, zxdg_output_v1 *) {}
void onXdgName(void *, zxdg_output_v1 *, const char *) {}
void onXdgDescription(void *, zxdg_output_v1 *, const char *) {}

const XdgOutputListener kXdgOutputListener = {onLogicalPosition, onLogicalSize, onXdgDone, onXdgName,
                                              onXdgDescription};

} // namespace

// A connection of the launcher's own: an output bound on Qt's would be named in the events
// of Qt's windows, which Qt takes for its own outputs.
struct OutputLayout::Connection {
    const Wayland *wayland = nullptr;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    zxdg_output_manager_v1 *manager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    QSocketNotifier *notifier = nullptr;
    OutputLayout *owner = nullptr;
    bool changePending = false;

    static const wl_registry_listener kRegistryListener;

    static void told(void *data) { static_cast<Connection *>(data)->tell(); }

    void placeInLayout(Output &output)
    {
        if (!manager || output.xdgOutput)
            return;
        output.xdgOutput = reinterpret_cast<zxdg_output_v1 *>(
            wayland->request(manager, kGetXdgOutput, &kXdgOutput, 0, nullptr, output.output));
        wayland->listen(output.xdgOutput, &kXdgOutputListener, &output);
    }

    // Once for all that one read brought.
    void tell()
    {
        if (!owner || changePending)
            return;
        changePending = true;
        QMetaObject::invokeMethod(
            owner,
            [this] {
                changePending = false;
                // Qt hears the compositor on a connection of its own, in its own time: a
                // round trip there first, for its screens to say what this one heard.
                QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
                if (auto *qtDisplay =
                        native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"))
                               : nullptr)
                    wayland->roundtrip(qtDisplay);
                Q_EMIT owner->changed();
            },
            Qt::QueuedConnection);
    }

    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version)
    {
        auto *connection = static_cast<Connection *>(data);
        const Wayland *wayland = connection->wayland;
        // wl_registry.bind: the global's name, then the new object's interface, version and id.
        const auto bind = [&](const wl_interface *made, uint32_t upTo) {
            const uint32_t bound = std::min(version, upTo);
            return wayland->marshal(reinterpret_cast<wl_proxy *>(registry), WL_REGISTRY_BIND, made, bound, 0,
                                    name, made->name, bound, nullptr);
        };
        if (std::strcmp(interface, wayland->outputInterface->name) == 0) {
            auto output = std::make_unique<Output>();
            output->name = name;
            output->told = &Connection::told;
            output->listener = connection;
            output->output = reinterpret_cast<wl_output *>(bind(wayland->outputInterface, 2));
            wayland->listen(output->output, &kOutputListener, output.get());
            connection->placeInLayout(*output);
            connection->outputs.push_back(std::move(output));
        } else if (std::strcmp(interface, kXdgOutputManager.name) == 0 && !connection->manager) {
            connection->manager = reinterpret_cast<zxdg_output_manager_v1 *>(bind(&kXdgOutputManager, 2));
            for (const auto &output : connection->outputs)
                connection->placeInLayout(*output);
        }
    }

    static void onGlobalRemove(void *data, wl_registry *, uint32_t name)
    {
        auto *connection = static_cast<Connection *>(data);
        std::erase_if(connection->outputs, [name](const auto &output) { return output->name == name; });
        connection->tell();
    }

    ~Connection()
    {
        delete notifier;
        outputs.clear();
        if (manager)
            wayland->request(manager, kDestroy, nullptr, WL_MARSHAL_FLAG_DESTROY);
        if (registry)
            wayland->destroy(reinterpret_cast<wl_proxy *>(registry));
        if (display)
            wayland->disconnect(display);
    }
};

const wl_registry_listener OutputLayout::Connection::kRegistryListener = {&Connection::onGlobal,
                                                                          &Connection::onGlobalRemove};

OutputLayout::OutputLayout(QObject *parent) : QObject(parent)
{
    const Wayland *wayland = onWayland() ? Wayland::loaded() : nullptr;
    if (!wayland)
        return;
    xdgOutputTypes[0] = &kXdgOutput;
    xdgOutputTypes[1] = wayland->outputInterface;
    auto connection = std::make_unique<Connection>();
    connection->wayland = wayland;
    connection->display = wayland->connect(nullptr);
    if (!connection->display)
        return;
    connection->registry = reinterpret_cast<wl_registry *>(wayland->request(
        connection->display, WL_DISPLAY_GET_REGISTRY, wayland->registryInterface, 0, nullptr));
    wayland->listen(connection->registry, &Connection::kRegistryListener, connection.get());
    // The globals; then what the outputs and their places in the layout say.
    if (wayland->roundtrip(connection->display) < 0 || wayland->roundtrip(connection->display) < 0)
        return;
    connection->owner = this;
    connection->notifier = new QSocketNotifier(wayland->fd(connection->display), QSocketNotifier::Read);
    connect(connection->notifier, &QSocketNotifier::activated, this, &OutputLayout::readEvents);
    connection_ = std::move(connection);
}

OutputLayout::~OutputLayout() = default;

void OutputLayout::readEvents()
{
    // Where the compositor has gone, Qt's connection says so; this one keeps what it knew.
    if (connection_->wayland->dispatch(connection_->display) < 0)
        connection_->notifier->setEnabled(false);
}

int OutputLayout::layoutPixelsPerSurfacePixel(const QScreen *screen) const
{
    if (!connection_ || !screen || !screen->handle())
        return 1;
    // A screen is the output of the same place and size in the layout, as Qt took them.
    const QRect layout = screen->handle()->geometry();
    for (const auto &output : connection_->outputs)
        if (output->layout == layout && output->scale > 1 &&
            (layout.size() == output->mode || layout.size() == output->mode.transposed()))
            return output->scale;
    return 1;
}

#else

struct OutputLayout::Connection {
};

OutputLayout::OutputLayout(QObject *parent) : QObject(parent) {}

OutputLayout::~OutputLayout() = default;

void OutputLayout::readEvents() {}

int OutputLayout::layoutPixelsPerSurfacePixel(const QScreen *) const
{
    return 1;
}

#endif
