// The title bar as a screen reader finds it: through AT-SPI, on a session bus of the
// test's own with the accessibility bus started on it, read by the stock Python client.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the table below print as their names

// "<role>|<name>|<actions>" per push button, from atspi_title_bar.py.
std::map<std::string, std::string> buttonsByName(const std::string &printed)
{
    std::map<std::string, std::string> buttons;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t bar = line.find('|');
        const std::size_t second = line.find('|', bar + 1);
        if (bar != std::string::npos && second != std::string::npos)
            buttons[line.substr(bar + 1, second - bar - 1)] =
                line.substr(0, bar) + "|" + line.substr(second + 1);
    }
    return buttons;
}

// Where the user's session bus is, and how the launcher is told.
struct BusCase {
    const char *name;
    bool addressGiven; // DBUS_SESSION_BUS_ADDRESS names it; else the variable is unset
    bool atRuntimeDir; // the socket is $XDG_RUNTIME_DIR/bus, where systemd keeps it
};

// With no address, D-Bus itself takes a socket of ours at $XDG_RUNTIME_DIR/bus for the
// bus, and so does a screen reader: the launcher must not take the bus for absent there.
const BusCase kBusCases[] = {
    {"address_given", true, false},
    {"at_XDG_RUNTIME_DIR_bus_address_unset", false, true},
};

class AtSpiBus : public ::testing::TestWithParam<BusCase>
{
};

TEST_P(AtSpiBus, TitleBarControlsAreNamedThroughAtSpi)
{
    const BusCase &c = GetParam();
    LauncherRig rig;
    const fs::path socket = c.atRuntimeDir ? rig.runtime / "bus" : rig.root / "session_bus";
    const std::string bus = "unix:path=" + socket.string();
    // The accessibility bus goes into the case's runtime folder: elsewhere every case
    // would share the user's one, ~/.cache/at-spi/bus, and cases side by side would meet.
    const Environment session = {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
                                 {"DBUS_SESSION_BUS_ADDRESS", bus},
                                 {"XDG_RUNTIME_DIR", rig.runtime.string()}};
    // A bus daemon with its output in a log of its own.
    const auto daemon = [&](std::vector<std::string> argv, const std::string &log) {
        SpawnSpec spec;
        spec.argv = std::move(argv);
        spec.env = session;
        spec.out = rig.root / log;
        spec.err = rig.root / log;
        return spec;
    };
    Child sessionBus(daemon({"dbus-daemon", "--session", "--nofork", "--address=" + bus}, "dbus.log"));
    ASSERT_TRUE(waitUntil(10s * kSlowdown, [&] { return fs::exists(socket); }));
    Child accessibilityBus(daemon({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, "atspi.log"));
    if (c.addressGiven)
        rig.env["DBUS_SESSION_BUS_ADDRESS"] = bus;
    else
        rig.env.erase("DBUS_SESSION_BUS_ADDRESS");
    // Qt speaks AT-SPI when a screen reader is on; no desktop here says one is.
    rig.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    rig.start();

    const Finished read = run({"/usr/bin/python3", ATSPI_SCRIPT}, session, 60s * kSlowdown);
    ASSERT_TRUE(read.ok()) << read.err;
    const std::map<std::string, std::string> buttons = buttonsByName(read.out);
    // Each a button a screen reader can press, named as Windows names it in Russian.
    for (const char *name : {"Системное меню", "Свернуть", "Закрыть"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(buttons.count(name)) << read.out;
        EXPECT_TRUE(buttons.at(name).starts_with("push button|")) << buttons.at(name);
        EXPECT_NE(buttons.at(name).find("Press"), std::string::npos) << buttons.at(name);
    }

    // Pressed by the reader, the icon opens the window menu below it, as a click does.
    const std::vector<std::string> before = rig.windowsOnScreen();
    const Finished press = run({"/usr/bin/python3", ATSPI_SCRIPT, "press", "Системное меню"}, session, 60s);
    ASSERT_TRUE(press.ok()) << press.err;
    const std::string menu = rig.waitForNewWindow(before, 10s * kSlowdown);
    ASSERT_FALSE(menu.empty()) << "no menu opened";
    const Rect at = rig.x().windowRect(menu);
    EXPECT_EQ(at.x, rig.windowRect().x + rig.map().frame.at("systemMenuButton").x);
    EXPECT_EQ(at.y, rig.windowRect().y + LauncherRig::kClientOffset.y);
}

INSTANTIATE_TEST_SUITE_P(RealWindow, AtSpiBus, ::testing::ValuesIn(kBusCases), RowName());

} // namespace
} // namespace e2e
