// The real window on the desktops its users have: small screens and large scale factors,
// with and without a window manager. It opens centred on the screen; where the scale
// makes it larger than the screen, at the largest scale that fits; where even at 100 % it
// is larger, with its title bar on the screen, icon first. The keyboard Move of its menu
// leaves the title bar on the screen, from where a drag brings the window back.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

constexpr int kOuterWidth = 617;
constexpr int kOuterHeight = 577;
constexpr int kTitleHeight = 30;

std::string str(int value)
{
    return std::to_string(value);
}

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct PlacementCase {
    const char *name;
    int width;
    int height;
    double scale; // the desktop's, as QT_SCALE_FACTOR
    bool openbox;
    // Where set, the desktop's scale as another setting gives it ("QT_FONT_DPI=9999", or
    // "Xft.dpi: 5184" for the X resources), instead of `scale`.
    const char *scaleGiven = nullptr;
    // Where set, the screen shrinks to this size (xrandr -s) while the window shows.
    ScreenSize shrunk = {};
    // The scale the window opens at, where not `scale`: the largest that fits the screen.
    double opensAt = 0;
    // The one line the launcher says, for a scale at which nothing can be drawn.
    const char *said = nullptr;
};

class Placement : public ::testing::TestWithParam<PlacementCase>
{
};

// Positions are the X server's: device pixels.
TEST_P(Placement, CentredWithTheTitleBarOnTheScreen)
{
    const PlacementCase &c = GetParam();
    LauncherRig rig;
    rig.desktop.width = c.width;
    rig.desktop.height = c.height;
    rig.desktop.resizable = c.shrunk.width > 0;
    const std::string given = c.scaleGiven ? c.scaleGiven : "";
    if (given.rfind("Xft.", 0) == 0)
        rig.xResources = given + "\n";
    else if (!given.empty())
        rig.env[given.substr(0, given.find('='))] = given.substr(given.find('=') + 1);
    else if (c.scale != 1.0)
        rig.env["QT_SCALE_FACTOR"] = std::to_string(c.scale);
    if (c.openbox)
        useWindowManager(rig);
    rig.start();
    const ScreenSize screen = c.shrunk.width > 0 ? c.shrunk : ScreenSize{c.width, c.height};

    // One logical pixel, rounded either way, is what scaling may leave.
    const double opens = c.opensAt > 0 ? c.opensAt : c.scale;
    const int slack = static_cast<int>(std::ceil(opens));
    const auto near = [&](int value, double wanted) { return std::abs(value - wanted) <= slack; };
    // Centred where it fits, else its top-left corner in the screen's.
    const auto placed = [&](const Rect &window) {
        return (window.width <= screen.width ? near(window.x, (screen.width - window.width) / 2)
                                             : window.x == 0) &&
               (window.height <= screen.height ? near(window.y, (screen.height - window.height) / 2)
                                               : window.y == 0);
    };
    Rect window = rig.windowRect();
    if (c.shrunk.width > 0) {
        rig.x().tool({"xrandr", "-s", str(screen.width) + "x" + str(screen.height)});
        waitUntil(10s * kSlowdown, [&] {
            window = rig.x().windowRect(rig.windowId());
            return placed(window);
        });
    }
    std::cout << "screen " << screen.width << "x" << screen.height << " scale " << c.scale
              << (c.openbox ? " openbox" : "") << ": frame at (" << window.x << ", " << window.y << "), "
              << window.width << "x" << window.height << '\n';

    EXPECT_NEAR(window.width, kOuterWidth * opens, slack);
    EXPECT_NEAR(window.height, kOuterHeight * opens, slack);
    if (window.width <= screen.width) {
        EXPECT_NEAR(window.x, (screen.width - window.width) / 2, slack) << "not centred across";
    } else {
        EXPECT_EQ(window.x, 0) << "the icon and the caption's start are off the screen";
    }
    if (window.height <= screen.height) {
        EXPECT_NEAR(window.y, (screen.height - window.height) / 2, slack) << "not centred down";
    } else {
        EXPECT_EQ(window.y, 0) << "the title bar is off the screen";
    }
    EXPECT_EQ(rig.printed(), c.said ? std::string("Project2: ") + c.said + "\n" : std::string());

    // The icon, the caption's start and (where the screen is wide enough) the close
    // button are where a click reaches them.
    const Rect icon = rig.map().frame.at("systemMenuButton");
    const Rect close = rig.map().frame.at("closeButton");
    const auto onScreen = [&](const Rect &part) {
        const int left = window.x + static_cast<int>(part.x * opens);
        const int right = window.x + static_cast<int>((part.x + part.width) * opens);
        return left >= 0 && right <= screen.width && window.y >= 0 &&
               window.y + static_cast<int>(kTitleHeight * opens) <= screen.height;
    };
    EXPECT_TRUE(onScreen(icon));
    if (window.width <= screen.width) {
        EXPECT_TRUE(onScreen(close));
    }
    rig.x().savePng({0, 0, screen.width, screen.height},
                    artifactsDir() / ("placed_" + std::string(c.name) + ".png"));

    // The window answers where it is drawn, and the program it starts is scaled as the
    // user asked, not as the window had to be.
    const Point button = rig.map().controls.at("sButton1").click;
    rig.x().click({window.x + static_cast<int>((LauncherRig::kClientOffset.x + button.x) * opens),
                   window.y + static_cast<int>((LauncherRig::kClientOffset.y + button.y) * opens)});
    const std::vector<Record> runs = rig.waitForRecords(1);
    ASSERT_EQ(runs.size(), 1u) << rig.describe();
    if (!c.scaleGiven) {
        EXPECT_EQ(runs[0].count("env.QT_SCALE_FACTOR") ? runs[0].at("env.QT_SCALE_FACTOR") : "(unset)",
                  c.scale != 1.0 ? std::to_string(c.scale) : "(unset)");
    }

    // And the icon answers there: a click opens the window menu.
    const std::vector<std::string> before = rig.windowsOnScreen();
    rig.x().click({window.x + static_cast<int>(icon.centre().x * opens),
                   window.y + static_cast<int>(icon.centre().y * opens)});
    EXPECT_FALSE(rig.waitForNewWindow(before, 5s * kSlowdown).empty()) << "no menu at the icon";
}

const PlacementCase kPlacements[] = {
    {"1024x768", 1024, 768, 1.0, false},
    {"640x480", 640, 480, 1.0, false},
    {"640x480_openbox", 640, 480, 1.0, true},
    {"1280x1024_scale_1_5", 1280, 1024, 1.5, false},
    {"640x480_scale_1_5", 640, 480, 1.5, false, nullptr, {}, 1.0},
    {"1280x1024_scale_2", 1280, 1024, 2.0, false, nullptr, {}, 1.77},
    {"1280x1024_scale_3", 1280, 1024, 3.0, false, nullptr, {}, 1.77},
    {"1280x1024_scale_3_openbox", 1280, 1024, 3.0, true, nullptr, {}, 1.77},
    {"1920x1080_scale_2", 1920, 1080, 2.0, false, nullptr, {}, 1.87},
    // The edge of fitting: 577 at 1.776 is 1024.75 pixels, a row more than the screen has.
    {"1280x1024_scale_1_776", 1280, 1024, 1.776, false, nullptr, {}, 1.77},
    // Never below 100 %.
    {"1280x1024_scale_0_66", 1280, 1024, 0.66, false, nullptr, {}, 1.0},
    // Large ones are fitted, whichever setting gives them.
    {"1280x1024_scale_54", 1280, 1024, 54, false, nullptr, {}, 1.77},
    {"1280x1024_screen_scale_54", 1280, 1024, 1.0, false, "QT_SCREEN_SCALE_FACTORS=54", {}, 1.77},
    {"1280x1024_font_dpi_9999", 1280, 1024, 1.0, false, "QT_FONT_DPI=9999", {}, 1.77},
    {"1280x1024_Xft_dpi_5184", 1280, 1024, 1.0, false, "Xft.dpi: 5184", {}, 1.77},
    // Qt would show nothing at these, and say nothing: taken as 1, with one line.
    {"1280x1024_scale_0",
     1280,
     1024,
     1.0,
     false,
     "QT_SCALE_FACTOR=0",
     {},
     0,
     "масштаб QT_SCALE_FACTOR=\"0\" не годится, окно показано в масштабе 1"},
    {"1280x1024_scale_nan",
     1280,
     1024,
     1.0,
     false,
     "QT_SCALE_FACTOR=nan",
     {},
     0,
     "масштаб QT_SCALE_FACTOR=\"nan\" не годится, окно показано в масштабе 1"},
    {"1280x1024_scale_1e308",
     1280,
     1024,
     1.0,
     false,
     "QT_SCALE_FACTOR=1e308",
     {},
     0,
     "масштаб QT_SCALE_FACTOR=\"1e308\" не годится, окно показано в масштабе 1"},
    {"1280x1024_scale_0_0005",
     1280,
     1024,
     1.0,
     false,
     "QT_SCALE_FACTOR=0.0005",
     {},
     0,
     "масштаб QT_SCALE_FACTOR=\"0.0005\" не годится, окно показано в масштабе 1"},
    {"1280x1024_scale_1e_minus_9",
     1280,
     1024,
     1.0,
     false,
     "QT_SCALE_FACTOR=1e-9",
     {},
     0,
     "масштаб QT_SCALE_FACTOR=\"1e-9\" не годится, окно показано в масштабе 1"},
    {"1280x1024_screen_scale_0_0001",
     1280,
     1024,
     1.0,
     false,
     "QT_SCREEN_SCALE_FACTORS=0.0001",
     {},
     0,
     "масштаб экрана 0.0001 не годится, окно показано в масштабе 1"},
    {"1280x1024_Xft_dpi_1e9",
     1280,
     1024,
     1.0,
     false,
     "Xft.dpi: 1000000000",
     {},
     0,
     "масштаб экрана 1.04167e+07 не годится, окно показано в масштабе 1"},
    // Placed again as at start once the title bar is out of reach; nothing else brings it back.
    {"1280x1024_shrunk_to_800x600", 1280, 1024, 1.0, false, nullptr, {800, 600}},
    {"1280x1024_shrunk_to_640x480", 1280, 1024, 1.0, false, nullptr, {640, 480}},
    // Fitted again for the screen's new size: 926x866 at 150 %, then 821x767 at 133 %.
    {"1280x1024_scale_1_5_shrunk_to_1024x768", 1280, 1024, 1.5, false, nullptr, {1024, 768}, 1.33},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, Placement, ::testing::ValuesIn(kPlacements), RowName());

// Two monitors of one X screen, each of its own scale (QT_SCREEN_SCALE_FACTORS by the
// monitors' names: Qt counts the primary first): the window opens fitted on the one it is put on, is fitted
// again when moved to the other and when moved back, never below 100 % and never over a
// monitor's edge.
struct MonitorsCase {
    const char *name;
    Monitor left;
    Monitor right;
    const char *factors;
    int opensOn;      // 0: the left monitor, 1: the right
    double scales[2]; // the window's on the left and on the right monitor
    bool openbox = false;
};

class Monitors : public ::testing::TestWithParam<MonitorsCase>
{
};

TEST_P(Monitors, FittedOnTheMonitorItIsOn)
{
    const MonitorsCase &c = GetParam();
    LauncherRig rig;
    rig.monitors = {c.left, c.right};
    rig.primaryMonitor = c.opensOn;
    rig.env["QT_SCREEN_SCALE_FACTORS"] = c.factors;
    if (c.openbox)
        useWindowManager(rig);
    rig.start();
    const Rect areas[2] = {{0, 0, c.left.width, c.left.height},
                           {c.left.width, 0, c.right.width, c.right.height}};

    const auto sized = [&](const Rect &window, int on) {
        const int slack = static_cast<int>(std::ceil(c.scales[on]));
        return std::abs(window.width - kOuterWidth * c.scales[on]) <= slack &&
               std::abs(window.height - kOuterHeight * c.scales[on]) <= slack;
    };
    const auto inside = [&](const Rect &window, int on) {
        const Rect &area = areas[on];
        return window.x >= area.x && window.y >= area.y && window.x + window.width <= area.x + area.width &&
               window.y + window.height <= area.y + area.height;
    };
    const auto describe = [&](const Rect &window) {
        return "window " + str(window.width) + "x" + str(window.height) + " at (" + str(window.x) + ", " +
               str(window.y) + ")";
    };

    Rect window = rig.windowRect();
    std::cout << c.name << ", opened: " << describe(window) << '\n';
    EXPECT_TRUE(sized(window, c.opensOn)) << describe(window);
    EXPECT_TRUE(inside(window, c.opensOn)) << describe(window);
    const Rect &first = areas[c.opensOn];
    EXPECT_NEAR(window.x, first.x + (first.width - window.width) / 2, 2) << "not centred across";
    EXPECT_NEAR(window.y, first.y + (first.height - window.height) / 2, 2) << "not centred down";

    // Moved by its corner to where its present size stands in the middle of the other
    // monitor, or at its top-left corner where larger; then back.
    for (const int to : {1 - c.opensOn, c.opensOn}) {
        const Rect &area = areas[to];
        const Point corner{area.x + std::max(0, (area.width - window.width) / 2),
                           area.y + std::max(0, (area.height - window.height) / 2)};
        rig.x().tool({"xdotool", "windowmove", "--sync", rig.windowId(), str(corner.x), str(corner.y)});
        waitUntil(10s * kSlowdown, [&] {
            window = rig.x().windowRect(rig.windowId());
            return sized(window, to) && inside(window, to);
        });
        std::cout << c.name << ", moved to monitor " << to << ": " << describe(window) << '\n';
        EXPECT_TRUE(sized(window, to)) << "on monitor " << to << ": " << describe(window);
        EXPECT_TRUE(inside(window, to)) << "on monitor " << to << ": " << describe(window);
    }

    // It answers where it is drawn, at the scale it is drawn at.
    const double scale = c.scales[c.opensOn];
    const Point button = rig.map().controls.at("sButton1").click;
    rig.x().click({window.x + static_cast<int>((LauncherRig::kClientOffset.x + button.x) * scale),
                   window.y + static_cast<int>((LauncherRig::kClientOffset.y + button.y) * scale)});
    EXPECT_EQ(rig.waitForRecords(1).size(), 1u) << rig.describe();
    EXPECT_EQ(rig.printed(), "");
}

constexpr Monitor kLarge{1920, 1080};
constexpr Monitor kSmall{1366, 768};

const MonitorsCase kMonitorLayouts[] = {
    // 577 at 2 is 1154 rows, more than 768: 1.33 there, 1 beside it.
    {"small_at_2_beside_large_at_1_opened_on_the_small", kLarge, kSmall, "DUMMY0=1;DUMMY1=2", 1, {1.0, 1.33}},
    {"small_at_2_beside_large_at_1_opened_on_the_large", kLarge, kSmall, "DUMMY0=1;DUMMY1=2", 0, {1.0, 1.33}},
    {"large_at_2_beside_small_at_1", kLarge, kSmall, "DUMMY0=2;DUMMY1=1", 0, {1.87, 1.0}},
    {"both_at_2", kLarge, kSmall, "DUMMY0=2;DUMMY1=2", 1, {1.87, 1.33}},
    {"large_at_1_5_beside_small_at_1_25", kLarge, kSmall, "DUMMY0=1.5;DUMMY1=1.25", 0, {1.5, 1.25}},
    // Never below 100 %.
    {"large_at_0_66_beside_small_at_2", kLarge, kSmall, "DUMMY0=0.66;DUMMY1=2", 0, {1.0, 1.33}},
    {"small_on_the_left_at_1_5", kSmall, kLarge, "DUMMY0=1.5;DUMMY1=1", 0, {1.33, 1.0}},
    {"small_at_2_beside_large_at_1_openbox", kLarge, kSmall, "DUMMY0=1;DUMMY1=2", 1, {1.0, 1.33}, true},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, Monitors, ::testing::ValuesIn(kMonitorLayouts), RowName());

// The monitor the window is on turned off (xrandr --off), as when its cable is pulled:
// the window goes to the one left, fitted there and wholly on it.
TEST(RealWindow, WindowOnAMonitorTurnedOffIsFittedOnTheOneLeft)
{
    LauncherRig rig;
    rig.monitors = {kLarge, kSmall};
    rig.primaryMonitor = 1;
    rig.env["QT_SCREEN_SCALE_FACTORS"] = "DUMMY0=2;DUMMY1=2";
    rig.start();
    Rect window = rig.windowRect();
    ASSERT_NEAR(window.width, kOuterWidth * 1.33, 2) << "not fitted on the small monitor";
    rig.x().tool({"xrandr", "--output", "DUMMY1", "--off"});
    const bool fitted = waitUntil(10s * kSlowdown, [&] {
        window = rig.x().windowRect(rig.windowId());
        return std::abs(window.width - kOuterWidth * 1.87) <= 2 && window.x >= 0 && window.y >= 0 &&
               window.x + window.width <= kLarge.width && window.y + window.height <= kLarge.height;
    });
    EXPECT_TRUE(fitted) << "window " << window.width << "x" << window.height << " at (" << window.x << ", "
                        << window.y << ")";
    EXPECT_EQ(rig.printed(), "");
}

// The desktop's scale changed while the window shows: Xft/DPI of XSETTINGS, which a
// desktop's settings daemon changes for running programs (Qt follows it; it does not
// follow Xft.dpi of the X resources). Fitted again at the new scale, and at 100 % once
// the DPI is back at 96.
struct ScaleChangeCase {
    const char *name;
    ScreenSize screen;
    int dpi;
    double fitsAt; // the window's scale at `dpi`
};

class DesktopScaleChange : public ::testing::TestWithParam<ScaleChangeCase>
{
};

TEST_P(DesktopScaleChange, FittedAgain)
{
    const ScaleChangeCase &c = GetParam();
    LauncherRig rig;
    rig.desktop.width = c.screen.width;
    rig.desktop.height = c.screen.height;
    const fs::path settings = rig.root / "xsettingsd.conf";
    const fs::path log = rig.root / "xsettingsd.log";
    const auto setDpi = [&](int dpi) { std::ofstream(settings) << "Xft/DPI " << dpi * 1024 << '\n'; };
    const auto said = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    setDpi(96);
    Child daemon;
    rig.beforeLauncher = [&](const std::string &display) {
        SpawnSpec spec;
        spec.argv = {"xsettingsd", "-c", settings.string()};
        spec.env = {{"DISPLAY", display}};
        spec.out = log;
        spec.err = log;
        daemon = Child(spec);
        ASSERT_TRUE(
            waitUntil(10s * kSlowdown, [&] { return said().find("Took ownership") != std::string::npos; }))
            << "xsettingsd never took the settings selection: " << said();
    };
    rig.start();
    // Reloaded on SIGHUP: each reload said once more.
    const auto changeTo = [&](int dpi, int reloads) {
        setDpi(dpi);
        kill(daemon.pid(), SIGHUP);
        ASSERT_TRUE(waitUntil(10s * kSlowdown, [&] {
            const std::string text = said();
            int seen = 0;
            for (std::size_t at = text.find("Reloading"); at != std::string::npos;
                 at = text.find("Reloading", at + 1))
                ++seen;
            return seen >= reloads;
        })) << said();
    };
    const auto fittedAt = [&](double scale) {
        Rect window;
        const int slack = static_cast<int>(std::ceil(scale));
        const auto fitted = [&] {
            window = rig.x().windowRect(rig.windowId());
            return std::abs(window.width - kOuterWidth * scale) <= slack &&
                   std::abs(window.height - kOuterHeight * scale) <= slack && window.x >= 0 &&
                   window.y >= 0 && window.x + window.width <= c.screen.width &&
                   window.y + window.height <= c.screen.height;
        };
        const bool done = waitUntil(10s * kSlowdown, fitted);
        std::cout << c.name << ", at " << scale << ": " << window.width << "x" << window.height << " at ("
                  << window.x << ", " << window.y << ")\n";
        return done;
    };

    ASSERT_TRUE(fittedAt(1.0));
    changeTo(c.dpi, 1);
    EXPECT_TRUE(fittedAt(c.fitsAt)) << "at " << c.dpi << " DPI";
    changeTo(96, 2);
    EXPECT_TRUE(fittedAt(1.0)) << "back at 96 DPI";
    EXPECT_EQ(rig.printed(), "");
}

const ScaleChangeCase kScaleChanges[] = {
    {"1280x1024_to_192_dpi", {1280, 1024}, 192, 1.77},
    {"1920x1080_to_144_dpi", {1920, 1080}, 144, 1.5},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, DesktopScaleChange, ::testing::ValuesIn(kScaleChanges), RowName());

// The start-up notification the launcher was started with ends as its window shows, at
// every scale: else the desktop shows a busy pointer until it gives up on it. Qt ends it
// with the one message it ever sends on the root window (_NET_STARTUP_INFO_BEGIN, then
// the rest of "remove: ID=..."), which xev, selecting the root's property changes, sees.
struct NotificationCase {
    const char *name;
    ScreenSize screen;
    const char *scale = nullptr; // QT_SCALE_FACTOR
};

class StartUpNotification : public ::testing::TestWithParam<NotificationCase>
{
};

TEST_P(StartUpNotification, EndsAsTheWindowShows)
{
    const NotificationCase &c = GetParam();
    LauncherRig rig;
    rig.desktop.width = c.screen.width;
    rig.desktop.height = c.screen.height;
    if (c.scale)
        rig.env["QT_SCALE_FACTOR"] = c.scale;
    rig.env["DESKTOP_STARTUP_ID"] = "kavorin-zumtrix-1_TIME4242";
    const fs::path log = rig.root / "xev.log";
    const auto seen = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    Child xev;
    rig.beforeLauncher = [&](const std::string &display) {
        SpawnSpec spec;
        spec.argv = {"xev", "-root", "-event", "property"};
        spec.env = {{"DISPLAY", display}};
        spec.out = log;
        spec.err = log;
        xev = Child(spec);
        // xev says nothing once it listens: a property of our own set on the root tells.
        ASSERT_TRUE(waitUntil(10s * kSlowdown, [&] {
            XTools(display).tool(
                {"xprop", "-root", "-f", "KAVORIN_TEST_READY", "8s", "-set", "KAVORIN_TEST_READY", "1"});
            return seen().find("KAVORIN_TEST_READY") != std::string::npos;
        })) << "xev never listened";
    };
    rig.start();
    EXPECT_TRUE(waitUntil(10s * kSlowdown, [&] {
        return seen().find("_NET_STARTUP_INFO_BEGIN") != std::string::npos;
    })) << "the start-up notification was never ended";
}

const NotificationCase kNotifications[] = {
    {"at_100_percent", {1024, 768}},
    {"fitted_from_300_percent_on_1280x1024", {1280, 1024}, "3"},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, StartUpNotification, ::testing::ValuesIn(kNotifications), RowName());

struct MoveCase {
    const char *name;
    const char *key;
    Point grip; // where the title bar's middle ends (-1: where it was)
    bool openbox;
    int workAreaHeight = Xvfb::kHeight; // the desktop's work area is the screen's top part
};

class KeyboardMove : public ::testing::TestWithParam<MoveCase>
{
};

// "Переместить" from the menu (Alt+Space), then an arrow key 400 times: the window
// stops with the middle of its title bar on the edge of the desktop's work area, as on
// Windows.
TEST_P(KeyboardMove, StopsWithTheTitleBarOnTheScreen)
{
    const MoveCase &c = GetParam();
    LauncherRig rig;
    if (c.openbox)
        useWindowManager(rig);
    if (c.workAreaHeight != Xvfb::kHeight)
        rig.workArea = Rect{0, 0, Xvfb::kWidth, c.workAreaHeight};
    rig.start();
    const Rect start = rig.windowRect();
    const Point middle{start.x + start.width / 2, start.y + kTitleHeight / 2};
    if (rig.workArea) {
        // Higher than the area, the window opens at its top.
        ASSERT_EQ(start.y, 0) << "the launcher did not take up the work area";
    }

    const std::vector<std::string> before = rig.windowsOnScreen();
    rig.x().key("alt+space");
    const std::string menu = rig.waitForNewWindow(before, 5s * kSlowdown);
    ASSERT_FALSE(menu.empty()) << "no menu";
    const Rect at = rig.x().windowRect(menu);
    // "Переместить", the second entry: 22 pixels a row below a border of 3.
    rig.x().click({at.x + at.width / 3, at.y + 3 + 22 + 11});
    ASSERT_TRUE(waitUntil(5s * kSlowdown, [&] {
        const std::string where = rig.x().tool({"xdotool", "getmouselocation"});
        return where.starts_with("x:" + str(middle.x) + " y:" + str(middle.y) + " ");
    })) << "the move did not begin";
    rig.x().tool({"xdotool", "key", "--delay", "5", "--repeat", "400", c.key}, 60s);
    rig.x().key("Return");

    const Point expected{c.grip.x < 0 ? middle.x : c.grip.x, c.grip.y < 0 ? middle.y : c.grip.y};
    Rect moved;
    Point grip;
    waitUntil(5s * kSlowdown, [&] {
        moved = rig.x().windowRect(rig.windowId());
        grip = {moved.x + moved.width / 2, moved.y + kTitleHeight / 2};
        return grip.x == expected.x && grip.y == expected.y;
    });
    std::cout << c.name << ": frame at (" << moved.x << ", " << moved.y << ")\n";
    EXPECT_EQ(grip.x, expected.x) << "the title bar's middle is at " << grip.x << "," << grip.y;
    EXPECT_EQ(grip.y, expected.y) << "the title bar's middle is at " << grip.x << "," << grip.y;

    // From there a drag of the title bar brings it back.
    const Point grab{moved.x + moved.width / 2, moved.y + kTitleHeight / 2};
    const Point shift{middle.x - grab.x, middle.y - grab.y};
    std::vector<std::string> drag = {"xdotool", "mousemove", str(grab.x), str(grab.y), "mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        drag.insert(drag.end(), {"sleep", "0.1", "mousemove", str(grab.x + shift.x * step / 4),
                                 str(grab.y + shift.y * step / 4)});
    drag.insert(drag.end(), {"sleep", "0.1", "mouseup", "1"});
    rig.x().tool(drag);
    EXPECT_TRUE(waitUntil(5s * kSlowdown, [&] {
        const Rect back = rig.x().windowRect(rig.windowId());
        return back.x == start.x && back.y == start.y;
    })) << "the title bar could not be dragged back";
}

// openbox keeps a tenth of a window on the screen by itself: across the screen that is
// less than our bound keeps, but at the bottom more. So the row that goes down under
// openbox has a desktop whose work area ends above the screen's bottom, which openbox
// does not keep windows in: only our bound stops the window at its edge.
constexpr int kWorkAreaHeight = 468;

const MoveCase kMoves[] = {
    {"left", "Left", {0, -1}, false},
    {"right", "Right", {Xvfb::kWidth - 1, -1}, false},
    {"up", "Up", {-1, 0}, false},
    {"down", "Down", {-1, Xvfb::kHeight - 1}, false},
    {"left_openbox", "Left", {0, -1}, true},
    {"down_openbox", "Down", {-1, kWorkAreaHeight - 1}, true, kWorkAreaHeight},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, KeyboardMove, ::testing::ValuesIn(kMoves), RowName());

} // namespace
} // namespace e2e
