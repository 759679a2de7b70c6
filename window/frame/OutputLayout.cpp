#include "OutputLayout.h"

#ifdef LAUNCHER_WAYLAND_OUTPUTS

#include "WindowSystem.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSocketNotifier>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>

#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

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
        if (xdgOutput)
            zxdg_output_v1_destroy(xdgOutput);
        if (output)
            wl_output_destroy(output);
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

const zxdg_output_v1_listener kXdgOutputListener = {onLogicalPosition, onLogicalSize, onXdgDone, onXdgName,
                                                    onXdgDescription};

} // namespace

// A connection of the launcher's own: an output bound on Qt's would be named in the events
// of Qt's windows, which Qt takes for its own outputs.
struct OutputLayout::Connection {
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
        output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(manager, output.output);
        zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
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
                    wl_display_roundtrip(qtDisplay);
                Q_EMIT owner->changed();
            },
            Qt::QueuedConnection);
    }

    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version)
    {
        auto *connection = static_cast<Connection *>(data);
        if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto output = std::make_unique<Output>();
            output->name = name;
            output->told = &Connection::told;
            output->listener = connection;
            output->output = static_cast<wl_output *>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
            wl_output_add_listener(output->output, &kOutputListener, output.get());
            connection->placeInLayout(*output);
            connection->outputs.push_back(std::move(output));
        } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
                   !connection->manager) {
            connection->manager = static_cast<zxdg_output_manager_v1 *>(
                wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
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
            zxdg_output_manager_v1_destroy(manager);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

const wl_registry_listener OutputLayout::Connection::kRegistryListener = {&Connection::onGlobal,
                                                                          &Connection::onGlobalRemove};

OutputLayout::OutputLayout(QObject *parent) : QObject(parent)
{
    if (!onWayland())
        return;
    auto connection = std::make_unique<Connection>();
    connection->display = wl_display_connect(nullptr);
    if (!connection->display)
        return;
    connection->registry = wl_display_get_registry(connection->display);
    wl_registry_add_listener(connection->registry, &Connection::kRegistryListener, connection.get());
    // The globals; then what the outputs and their places in the layout say.
    if (wl_display_roundtrip(connection->display) < 0 || wl_display_roundtrip(connection->display) < 0)
        return;
    connection->owner = this;
    connection->notifier = new QSocketNotifier(wl_display_get_fd(connection->display), QSocketNotifier::Read);
    connect(connection->notifier, &QSocketNotifier::activated, this, &OutputLayout::readEvents);
    connection_ = std::move(connection);
}

OutputLayout::~OutputLayout() = default;

void OutputLayout::readEvents()
{
    // Where the compositor has gone, Qt's connection says so; this one keeps what it knew.
    if (wl_display_dispatch(connection_->display) < 0)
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
