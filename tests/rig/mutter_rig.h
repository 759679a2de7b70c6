#pragma once

// The real launcher on GNOME's compositor: Debian's mutter, headless, with one virtual
// monitor at the scale the case gives it (through the monitors.xml of its own
// configuration folder) and a session bus of its own, run as nobody like sway. Mutter
// lays out its monitors in their device pixels: the output 1366x768 at scale 2 is
// 1366x768 there and a window of scale 2 covers twice its size. Where the window is, is
// what mutter writes when it has put it through its placement constraints, on Wayland
// and on its Xwayland alike.

#include "wayland_rig.h"

#include <functional>
#include <optional>

namespace e2e
{

class MutterRig : public LauncherRig
{
public:
    struct Monitor {
        int width = 1366; // in device pixels, as mutter's layout counts them
        int height = 768;
        int scale = 1;
    };

    MutterRig();
    ~MutterRig() override;

    Monitor monitor;
    // The launcher on X, through mutter's Xwayland; the X resources merged into it first
    // (LauncherRig::xResources). Mutter draws X windows at the size they have, at any scale.
    bool xwayland = false;
    // Starts the compositor (throws NoCompositor where it cannot run) and the launcher.
    void startOnMutter();

    // Sets the monitor's scale in the running compositor, as GNOME's display settings do
    // (org.gnome.Mutter.DisplayConfig, for this session only).
    void setScale(int scale);

    // The window's frame as mutter last placed it, in its layout's pixels, if it has.
    std::optional<Rect> placedWindow() const;
    // Waits until mutter has placed the window where `holds` says yes.
    bool waitForPlacement(const std::function<bool(const Rect &)> &holds,
                          std::chrono::milliseconds timeout = 30s * kSlowdown) const;
    std::string compositorLog() const;

protected:
    std::vector<pid_t> notStartedByLauncher() const override;

private:
    Environment sessionEnvironment() const;
    void startSessionBus();
    void startCompositor();
    void connectToXwayland();

    fs::path compositorHome_;
    Child sessionBus_;
    Child compositor_;
    std::string waylandDisplay_;
};

} // namespace e2e
