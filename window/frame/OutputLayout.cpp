#include "OutputLayout.h"

#ifdef LAUNCHER_WAYLAND_OUTPUTS

#include "WindowSystem.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <qpa/qplatformscreen.h>

#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// What the compositor says of one output: its current mode, its scale, and where it
// stands in the layout and how large it is there.
struct Output {
    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    QSize mode;
    int scale = 1;
    QRect layout;
};

struct Outputs {
    std::vector<std::unique_ptr<Output>> outputs;
    zxdg_output_manager_v1 *manager = nullptr;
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

void onDone(void *, wl_output *) {}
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

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *found = static_cast<Outputs *>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->output = static_cast<wl_output *>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        found->outputs.push_back(std::move(output));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !found->manager) {
        found->manager = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
    }
}

void onGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// Asked on a connection of the launcher's own: an output bound on Qt's would be named in
// the events of Qt's windows, which Qt takes for its own outputs.
std::vector<std::unique_ptr<Output>> askOutputs()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return {};
    Outputs found;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &found);
    // The globals; then what the outputs and their places in the layout say.
    bool answered = wl_display_roundtrip(display) >= 0 && found.manager;
    if (answered) {
        for (const auto &output : found.outputs) {
            output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(found.manager, output->output);
            zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
        }
        answered = wl_display_roundtrip(display) >= 0;
    }
    for (const auto &output : found.outputs) {
        if (output->xdgOutput)
            zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (found.manager)
        zxdg_output_manager_v1_destroy(found.manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        found.outputs.clear();
    return std::move(found.outputs);
}

} // namespace

namespace outputlayout
{

QHash<const QScreen *, int> layoutPixelsPerSurfacePixel()
{
    QHash<const QScreen *, int> pixels;
    if (!onWayland())
        return pixels;
    const std::vector<std::unique_ptr<Output>> outputs = askOutputs();
    // A screen is the output of the same place and size in the layout, as Qt took them.
    for (const QScreen *screen : QGuiApplication::screens())
        for (const auto &output : outputs)
            if (screen->handle() && output->layout == screen->handle()->geometry() && output->scale > 1 &&
                (output->layout.size() == output->mode || output->layout.size() == output->mode.transposed()))
                pixels.insert(screen, output->scale);
    return pixels;
}

} // namespace outputlayout

#else

namespace outputlayout
{

QHash<const QScreen *, int> layoutPixelsPerSurfacePixel()
{
    return {};
}

} // namespace outputlayout

#endif
