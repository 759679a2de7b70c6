// The real launcher on a Wayland session: sway, headless, as an ordinary user. The window
// draws as on X, a task click starts its program, the title bar drags it, the window menu
// opens three ways at its place and its Move, Minimize and Close act through the
// compositor, a drop-down list opens on the window, and Alt+F4 closes it. Where the window
// opens is the compositor's choice, not the window's.

#include "checks.h"
#include "menu_entries.h"
#include "mutter_rig.h"
#include "wayland_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>

#include <sys/wait.h>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

const fs::path kReference = fs::path(REFERENCE_DIR) / "home_page.png";

Image crop(const Image &image, Rect area)
{
    Image part;
    part.width = area.width;
    part.height = area.height;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::uint32_t rgb = image.pixel(x, y);
            part.rgb.insert(part.rgb.end(), {static_cast<unsigned char>(rgb >> 16),
                                             static_cast<unsigned char>((rgb >> 8) & 0xff),
                                             static_cast<unsigned char>(rgb & 0xff)});
        }
    return part;
}

// Where two pictures of the same place differ; empty where they do not.
Rect changedArea(const Image &before, const Image &after)
{
    int left = after.width, top = after.height, right = -1, bottom = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

// Restore, Move, Size, Minimize, Maximize; then, under a line, Close.
enum MenuEntry : std::size_t { kRestore, kMove, kSize, kMinimize, kMaximize, kClose };

class Wayland : public ::testing::Test
{
protected:
    void SetUp() override
    {
        try {
            rig.startOnWayland();
        } catch (const NoCompositor &error) {
            GTEST_SKIP() << error.what();
        }
        window = rig.windowRect();
        icon = rig.map().frame.at("systemMenuButton");
    }

    Point titlePoint() const { return {window.x + window.width / 2, window.y + 15}; }
    Point iconCentre() const { return Point{window.x, window.y} + icon.centre(); }
    // The window and room below and beside it for a menu or a list.
    Rect surroundings() const
    {
        const int right = std::min(WaylandRig::kWidth, window.x + window.width + 200);
        const int bottom = std::min(WaylandRig::kHeight, window.y + window.height + 200);
        const int left = std::max(0, window.x - 10), top = std::max(0, window.y - 10);
        return {left, top, right - left, bottom - top};
    }

    // Opens the window menu; its place on the screen, once it has painted.
    Rect openMenu(Opener opener)
    {
        rig.input().pointer(0, 0);
        const Rect around = surroundings();
        const Image before = rig.captureSettled(around);
        switch (opener) {
        case Opener::IconClick: rig.input().click(iconCentre().x, iconCentre().y); break;
        case Opener::RightClickOnTitle:
            rig.input().click(titlePoint().x, titlePoint().y, RfbClient::RightButton);
            break;
        case Opener::AltSpace: rig.input().chord({RfbClient::AltLeft, RfbClient::Space}); break;
        }
        Rect menu;
        waitUntil(5s * kSlowdown, [&] {
            menu = changedArea(before, rig.capture(around));
            return menu.width > 0;
        });
        if (menu.width == 0)
            throw std::runtime_error("no menu opened\n" + rig.describe());
        // Off the menu, so that no entry is lit up, and painted whole.
        rig.input().pointer(0, 0);
        const Image settled = rig.captureSettled(around);
        menu = changedArea(before, settled);
        menu.x += around.x;
        menu.y += around.y;
        shot = crop(settled, {menu.x - around.x, menu.y - around.y, menu.width, menu.height});
        return menu;
    }

    void choose(const Rect &menu, MenuEntry entry)
    {
        const std::vector<Entry> entries = entriesOf(shot);
        ASSERT_EQ(entries.size(), 6u) << describe(entries);
        rig.input().click(menu.x + menu.width / 3, menu.y + entries.at(entry).middle());
        // Gone before anything else is done: a press while it is open only closes it.
        rig.input().pointer(0, 0);
        ASSERT_TRUE(waitUntil(5s * kSlowdown, [&] { return !menuShown(menu); })) << "the menu stayed open";
    }

    // The menu's silver border is still round `menu`.
    bool menuShown(const Rect &menu) const
    {
        const Image now = rig.capture(menu);
        for (const Point edge : {Point{0, now.height / 2}, Point{now.width / 2, 0},
                                 Point{now.width - 1, now.height / 2}, Point{now.width / 2, now.height - 1}})
            if (now.pixel(edge.x, edge.y) != 0xC0C0C0u)
                return false;
        return true;
    }

    void expectEndsCleanly(const char *what)
    {
        const std::optional<int> status = rig.waitExit();
        ASSERT_TRUE(status.has_value()) << what << " did not end the launcher";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
        EXPECT_EQ(rig.printed(), "");
    }

    // Drags with the left button held from `from` by `by`, as far as the compositor takes
    // the window along. The window asks the compositor to move it on the press; until the
    // compositor has taken that up, motion goes to the window, so the pointer first creeps
    // until the window follows. The window's corner where the compositor set it down.
    Point drag(Point from, Point by)
    {
        const Rect start = rig.updateWindowRect();
        rig.input().pointer(from.x, from.y);
        rig.input().pointer(from.x, from.y, RfbClient::LeftButton);
        Point at = from;
        Rect now = start;
        for (int step = 0; step < 20 && now.x == start.x && now.y == start.y; ++step) {
            at = at + Point{1, 0};
            rig.input().pointer(at.x, at.y, RfbClient::LeftButton);
            waitUntil(500ms * kSlowdown, [&] {
                now = rig.toplevels().front().rect;
                return now.x != start.x;
            });
        }
        creep = at.x - from.x - (now.x - start.x);
        const Point corner = Point{start.x, start.y} + by + Point{-creep, 0};
        rig.input().pointer(from.x + by.x, from.y + by.y, RfbClient::LeftButton);
        rig.waitForWindow(
            [&](const WaylandRig::Toplevel &w) { return w.rect.x == corner.x && w.rect.y == corner.y; });
        rig.input().pointer(from.x + by.x, from.y + by.y);
        return corner;
    }

    WaylandRig rig;
    Rect window;
    Rect icon;
    Image shot;    // the menu last opened
    int creep = 0; // pixels the pointer moved in the last drag before the compositor took over
};

TEST_F(Wayland, DrawsTheHomePageAndAClickStartsTheTask)
{
    EXPECT_EQ(window.width, LauncherRig::kClientWidth + 2 * LauncherRig::kClientOffset.x);
    EXPECT_EQ(window.height,
              LauncherRig::kClientHeight + LauncherRig::kClientOffset.y + LauncherRig::kClientOffset.x);
    // The whole window, title bar and caption included, as the X tests' reference has it.
    rig.input().pointer(0, 0);
    const Image shown = rig.captureSettled(window);
    rig.savePng(window, artifactsDir() / "wayland_home_page.png");
    EXPECT_EQ(differingPixels(shown, readImage(kReference)), 0u)
        << "see " << (artifactsDir() / "wayland_home_page.png") << " against " << kReference;

    rig.click("sButton1");
    const std::vector<Record> records = rig.waitForRecords(1);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(ran(records[0], "Zumtrix_like_KAVORIN.exe", rig));

    rig.input().click(window.x + rig.map().frame.at("closeButton").centre().x,
                      window.y + rig.map().frame.at("closeButton").centre().y);
    expectEndsCleanly("the close button");
}

// A list's drop-down opens on the window, under the list, and its entry is taken.
TEST_F(Wayland, DropDownListOpensOnTheWindow)
{
    const Rect around = surroundings();
    rig.input().pointer(0, 0);
    const Image before = rig.captureSettled(around);
    rig.click("sComboBox2");
    Rect list;
    ASSERT_TRUE(waitUntil(5s * kSlowdown, [&] {
        list = changedArea(before, rig.capture(around));
        return list.height > 30; // more than the list's own box, lit by the click
    })) << "the list did not open";
    rig.captureSettled(around);
    list = changedArea(before, rig.capture(around));
    ASSERT_EQ(rig.toplevels().size(), 1u) << "the drop-down opened as a window of its own";
    const Rect box = rig.map().controls.at("sComboBox2").rect;
    const Point boxCorner = rig.pointIn("sComboBox2", {0, 0});
    EXPECT_EQ(list.x + around.x, boxCorner.x);
    EXPECT_GE(list.y + list.height + around.y, boxCorner.y + box.height + 20) << "nothing below the list";

    // "Минимальная" is the first entry: the slow program then does the task.
    const Point popup{boxCorner.x, boxCorner.y + box.height};
    const Point entry = popup + rig.map().entries.at("sComboBox2").at(0);
    rig.input().pointer(entry.x, entry.y);
    rig.input().click(entry.x, entry.y);
    rig.click("sButton1");
    const std::vector<Record> records = rig.waitForRecords(1);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_EQ(field(records[0], "name"), "Zumtrix_like_KAVORIN_slow.exe");
}

TEST_F(Wayland, TitleBarDragMovesTheWindow)
{
    const Point corner = drag(titlePoint(), {100, 50});
    EXPECT_EQ(rig.updateWindowRect().x, corner.x);
    EXPECT_EQ(rig.windowRect().y, corner.y);
    // The pointer moves alone again: the next click lands on the window where it now is.
    window = rig.windowRect();
    openMenu(Opener::IconClick);
    EXPECT_TRUE(rig.running());
}

class WaylandMenu : public Wayland, public ::testing::WithParamInterface<OpenerCase>
{
};

TEST_P(WaylandMenu, OpensAtItsPlaceWithItsEntriesAndCloses)
{
    const OpenerCase &c = GetParam();
    const Rect menu = openMenu(c.opener);
    rig.savePng(menu, artifactsDir() / ("wayland_menu_" + std::string(c.name) + ".png"));
    const Point expected =
        c.opener == Opener::RightClickOnTitle ? titlePoint() : Point{window.x + icon.x, window.y + 30};
    EXPECT_EQ(menu.x, expected.x);
    EXPECT_EQ(menu.y, expected.y);
    EXPECT_EQ(rig.toplevels().size(), 1u) << "the menu opened as a window of its own";

    const std::vector<Entry> entries = entriesOf(shot);
    ASSERT_EQ(entries.size(), 6u) << describe(entries);
    const bool enabled[] = {false, true, false, true, false, true};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].enabled, enabled[i]) << "entry " << i << ": " << describe(entries);

    choose(menu, kClose);
    expectEndsCleanly("\"Закрыть\"");
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandMenu, ::testing::ValuesIn(kOpeners), RowName());

// The compositor moves the window: after "Переместить" the next press on the window,
// anywhere on it, drags it.
TEST_F(Wayland, MoveFromTheMenuHandsTheNextDragToTheCompositor)
{
    choose(openMenu(Opener::IconClick), kMove);
    const Point inside = rig.pointIn("sMemo1", {20, 20});
    const Point corner = drag(inside, {-120, 40});
    EXPECT_EQ(rig.updateWindowRect().x, corner.x);
    EXPECT_EQ(rig.windowRect().y, corner.y);
    // The press went to the compositor, not to the control under it; the window is usable.
    window = rig.windowRect();
    const Rect menu = openMenu(Opener::AltSpace);
    EXPECT_EQ(menu.x, window.x + icon.x);
    EXPECT_TRUE(entriesOf(shot).at(kMove).enabled);
}

// Escape ends the wait for a press: the next press is the control's again.
TEST_F(Wayland, EscapeAfterMoveLeavesTheWindowWhereItIs)
{
    choose(openMenu(Opener::AltSpace), kMove);
    rig.input().chord({RfbClient::Escape});
    rig.click("sButton1");
    ASSERT_EQ(rig.waitForRecords(1).size(), 1u) << rig.describe();
    EXPECT_EQ(rig.updateWindowRect().x, window.x);
    EXPECT_EQ(rig.windowRect().y, window.y);
}

// Minimizing is the compositor's to do: the window asks it, by the title bar's button and
// by the menu, and stays usable whatever it decides (sway has no minimized windows and
// leaves it on screen). Seen in the window's protocol log, since nothing else shows it.
class WaylandProtocolLog : public Wayland
{
protected:
    void SetUp() override
    {
        rig.env["WAYLAND_DEBUG"] = "client";
        Wayland::SetUp();
    }

    // How often the window asked `request` of an object of `interface`.
    std::size_t requests(const std::string &interface, const std::string &request) const
    {
        std::istringstream log(rig.printed());
        std::size_t count = 0;
        for (std::string line; std::getline(log, line);) {
            const std::size_t at = line.find("-> " + interface + "@");
            if (at != std::string::npos && line.find("." + request + "(", at) != std::string::npos)
                ++count;
        }
        return count;
    }

    std::size_t minimizeRequests() const { return requests("xdg_toplevel", "set_minimized"); }
};

TEST_F(WaylandProtocolLog, MinimizeAsksTheCompositor)
{
    const Point button = Point{window.x, window.y} + rig.map().frame.at("minimizeButton").centre();
    rig.input().click(button.x, button.y);
    EXPECT_TRUE(waitUntil(5s * kSlowdown, [&] { return minimizeRequests() == 1; }))
        << "the button asked nothing";
    choose(openMenu(Opener::IconClick), kMinimize);
    EXPECT_TRUE(waitUntil(5s * kSlowdown, [&] { return minimizeRequests() == 2; }))
        << "the menu asked nothing";

    // Still on screen here, and the window does not take itself for minimized: the menu
    // offers Minimize again and no Restore.
    ASSERT_TRUE(rig.toplevels().front().visible);
    openMenu(Opener::AltSpace);
    const std::vector<Entry> entries = entriesOf(shot);
    ASSERT_EQ(entries.size(), 6u) << describe(entries);
    EXPECT_FALSE(entries[kRestore].enabled);
    EXPECT_TRUE(entries[kMinimize].enabled);
    EXPECT_TRUE(entries[kMove].enabled);
}

// Closed, the window is taken off the compositor, and the launcher ends without taking
// down Qt's connection, which in Qt 6.4 can deadlock on a busy machine: that teardown
// would be seen as the shell's global given back.
TEST_F(WaylandProtocolLog, ClosingEndsWithoutQtsTeardown)
{
    rig.input().chord({RfbClient::AltLeft, RfbClient::F4});
    const std::optional<int> status = rig.waitExit();
    ASSERT_TRUE(status.has_value()) << "Alt+F4 did not end the launcher";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
    EXPECT_EQ(requests("xdg_toplevel", "destroy"), 1u) << "the window was not taken off";
    EXPECT_EQ(requests("xdg_wm_base", "destroy"), 0u) << "Qt's connection was taken down";
}

// Qt would end the program with its own English words and status 1; the launcher says it
// in one line of its own, as when the X server goes.
TEST_F(Wayland, CompositorEndingWhileTheWindowShowsEndsItInOneLine)
{
    rig.endCompositor();
    const std::optional<int> status = rig.waitExit();
    ASSERT_TRUE(status.has_value()) << "the launcher outlived its compositor";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(*status);
    EXPECT_EQ(rig.printed(), "Project2: прервана связь с дисплеем Wayland \"" +
                                 rig.env.at("WAYLAND_DISPLAY") + "\", окно закрыто\n");
}

TEST_F(Wayland, AltF4Closes)
{
    rig.input().chord({RfbClient::AltLeft, RfbClient::F4});
    expectEndsCleanly("Alt+F4");
}

// Two outputs of different scales: the window opens at the scale that fits the output the
// compositor puts it on, wholly on it, and is fitted again on the one it is moved to;
// never below 100 %. Where a moved window goes is the compositor's choice (sway centres
// it by its size before the move). Sizes are sway's, in its layout's pixels.
struct TwoOutputsCase {
    const char *name;
    int openOn; // 0: the large output at 1, 1: the small one at 2
};

class WaylandOutputs : public ::testing::TestWithParam<TwoOutputsCase>
{
};

TEST_P(WaylandOutputs, FitsTheOutputItIsOn)
{
    WaylandRig rig;
    // 1920x1080 at scale 1, beside 1366x768 at scale 2: 683x384 in the layout.
    rig.outputs = {{1920, 1080, 1}, {1366, 768, 2}};
    rig.openOn = GetParam().openOn;
    try {
        rig.startOnWayland();
    } catch (const NoCompositor &error) {
        GTEST_SKIP() << error.what();
    }
    const Rect large{0, 0, 1920, 1080};
    const Rect small{1920, 0, 683, 384};
    constexpr int kOuterWidth = LauncherRig::kClientWidth + 2 * LauncherRig::kClientOffset.x;
    constexpr int kOuterHeight = LauncherRig::kClientHeight + LauncherRig::kClientOffset.y + 8;
    const auto within = [](const Rect &window, const Rect &output) {
        return window.x >= output.x && window.y >= output.y &&
               window.x + window.width <= output.x + output.width &&
               window.y + window.height <= output.y + output.height;
    };
    // At 100 % on the large output; on the small one, 133 %: 821x767 device pixels.
    const auto atLarge = [&](const WaylandRig::Toplevel &window) {
        return window.rect.width == kOuterWidth && window.rect.height == kOuterHeight;
    };
    const auto atSmall = [&](const WaylandRig::Toplevel &window) {
        return std::abs(window.rect.width - 410) <= 1 && std::abs(window.rect.height - 384) <= 1;
    };
    const auto where = [&] {
        std::ostringstream text;
        for (const WaylandRig::Toplevel &window : rig.toplevels())
            text << window.rect.width << "x" << window.rect.height << " at (" << window.rect.x << ", "
                 << window.rect.y << ") ";
        return text.str();
    };
    const char *const outputName[] = {"HEADLESS-1", "HEADLESS-2"};
    const auto moveTo = [&](int output) {
        rig.swaymsg({"[app_id=\"^ru\\.kavorin\\.zumtrix$\"]", "move", "container", "to", "output",
                     outputName[output]});
    };
    const auto fittedFor = [&](int output, bool wholly) {
        return rig.waitForWindow(
            std::function<bool(const WaylandRig::Toplevel &)>([&](const WaylandRig::Toplevel &window) {
                return (output == 0 ? atLarge(window) : atSmall(window)) &&
                       (!wholly || within(window.rect, output == 0 ? large : small));
            }));
    };

    const int first = GetParam().openOn;
    const int other = 1 - first;
    EXPECT_TRUE(fittedFor(first, true)) << "opened " << where();
    std::cout << "opened on " << outputName[first] << ": " << where() << '\n';
    moveTo(other);
    EXPECT_TRUE(fittedFor(other, false)) << "moved to " << outputName[other] << ": " << where();
    std::cout << "moved to " << outputName[other] << ": " << where() << '\n';
    moveTo(first);
    EXPECT_TRUE(fittedFor(first, false)) << "moved back to " << outputName[first] << ": " << where();

    // Back at 100 %, the whole window draws at 100 %, not a part of it at a smaller scale
    // with the rest blank. Pictures and glyphs kept from the other scale are drawn down,
    // so not every pixel is the reference's.
    moveTo(0);
    ASSERT_TRUE(fittedFor(0, false)) << where();
    rig.input().pointer(0, 0);
    const Rect window = rig.updateWindowRect();
    const Image shown = rig.captureSettled(window);
    const fs::path file = artifactsDir() / ("wayland_outputs_" + std::string(GetParam().name) + ".png");
    rig.savePng(window, file);
    EXPECT_LT(shown.differenceFrom(readImage(kReference)), 0.2) << "see " << file;
}

const TwoOutputsCase kTwoOutputs[] = {
    {"opens_on_the_small_output_at_scale_2", 1},
    {"opens_on_the_large_output_at_scale_1", 0},
};

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandOutputs, ::testing::ValuesIn(kTwoOutputs), RowName());

// The output's scale changed while the window shows (swaymsg output ... scale): fitted
// again for the new one, and again once it is back. Sizes in the compositor's layout.
struct ScaleChangeCase {
    const char *name;
    int width;
    int height;
    double scale;  // the output's, from 1
    Rect expected; // the window's size there (x, y unused)
};

class WaylandScaleChange : public ::testing::TestWithParam<ScaleChangeCase>
{
};

TEST_P(WaylandScaleChange, FittedAgain)
{
    const ScaleChangeCase &c = GetParam();
    WaylandRig rig;
    rig.outputs = {{c.width, c.height, 1}};
    try {
        rig.startOnWayland();
    } catch (const NoCompositor &error) {
        GTEST_SKIP() << error.what();
    }
    constexpr int kOuterWidth = LauncherRig::kClientWidth + 2 * LauncherRig::kClientOffset.x;
    constexpr int kOuterHeight = LauncherRig::kClientHeight + LauncherRig::kClientOffset.y + 8;
    const auto sized = [&](int width, int height) {
        return rig.waitForWindow(
            std::function<bool(const WaylandRig::Toplevel &)>([&](const WaylandRig::Toplevel &window) {
                return std::abs(window.rect.width - width) <= 1 && std::abs(window.rect.height - height) <= 1;
            }));
    };
    const auto where = [&] {
        std::ostringstream text;
        for (const WaylandRig::Toplevel &window : rig.toplevels())
            text << window.rect.width << "x" << window.rect.height << " at (" << window.rect.x << ", "
                 << window.rect.y << ") ";
        return text.str();
    };
    ASSERT_TRUE(sized(kOuterWidth, kOuterHeight)) << "opened " << where();
    rig.swaymsg({"output", "HEADLESS-1", "scale", std::to_string(c.scale)});
    EXPECT_TRUE(sized(c.expected.width, c.expected.height)) << "at scale " << c.scale << ": " << where();
    std::cout << c.name << ", at scale " << c.scale << ": " << where() << '\n';
    rig.swaymsg({"output", "HEADLESS-1", "scale", "1"});
    EXPECT_TRUE(sized(kOuterWidth, kOuterHeight)) << "back at scale 1: " << where();
}

const ScaleChangeCase kScaleChanges[] = {
    // 577 at 2 is more than 768 rows: 133 %, 821x767 device pixels.
    {"1366x768_to_scale_2", 1366, 768, 2, {0, 0, 410, 384}},
    // 187 %: 1154x1079.
    {"1920x1080_to_scale_2", 1920, 1080, 2, {0, 0, 577, 540}},
};

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandScaleChange, ::testing::ValuesIn(kScaleChanges), RowName());

// GNOME's mutter lays its monitor out in device pixels and draws a window of scale 2 at
// twice its size there, while Qt is told the monitor's whole size at scale 2. The window
// opens fitted to the monitor all the same: wholly on it, its title bar with it, never
// below 100 %. Sizes are mutter's, in device pixels.
struct MutterCase {
    const char *name;
    MutterRig::Monitor monitor;
    const char *qtScale;    // QT_SCALE_FACTOR, if any
    const char *xResources; // on X through Xwayland where given
    int width;              // the window mutter placed
    int height;
};

// Where mutter last placed the window, for messages.
std::string placement(const MutterRig &rig)
{
    const std::optional<Rect> window = rig.placedWindow();
    if (!window)
        return "not placed";
    std::ostringstream text;
    text << window->width << "x" << window->height << " at (" << window->x << ", " << window->y << ")";
    return text.str();
}

class MutterMonitor : public ::testing::TestWithParam<MutterCase>
{
};

TEST_P(MutterMonitor, OpensFittedOnTheMonitor)
{
    const MutterCase &c = GetParam();
    MutterRig rig;
    rig.monitor = c.monitor;
    if (c.qtScale)
        rig.env["QT_SCALE_FACTOR"] = c.qtScale;
    if (c.xResources) {
        rig.xwayland = true;
        rig.xResources = c.xResources;
    }
    try {
        rig.startOnMutter();
    } catch (const NoCompositor &error) {
        GTEST_SKIP() << error.what();
    }
    const auto where = [&] { return placement(rig) + "\n" + rig.describe(); };
    const bool fitted = rig.waitForPlacement(
        [&](const Rect &window) { return window.width == c.width && window.height == c.height; });
    EXPECT_TRUE(fitted) << "expected " << c.width << "x" << c.height << ", placed " << where();
    const Rect window = rig.placedWindow().value_or(Rect{});
    std::cout << "placed " << placement(rig) << '\n';
    // Whole on the monitor: its title bar and its lists with it.
    EXPECT_GE(window.x, 0) << where();
    EXPECT_GE(window.y, 0) << where();
    EXPECT_LE(window.x + window.width, c.monitor.width) << where();
    EXPECT_LE(window.y + window.height, c.monitor.height) << where();
    EXPECT_TRUE(rig.running()) << rig.describe();
    EXPECT_EQ(rig.printed(), "");
}

constexpr int kDesignWidth = LauncherRig::kClientWidth + 2 * LauncherRig::kClientOffset.x;
constexpr int kDesignHeight = LauncherRig::kClientHeight + LauncherRig::kClientOffset.y + 8;

const MutterCase kMutterMonitors[] = {
    {"1366x768_at_scale_1", {1366, 768, 1}, nullptr, nullptr, kDesignWidth, kDesignHeight},
    // 133 %: 410x384 of the window's own pixels, twice that on the monitor.
    {"1366x768_at_scale_2", {1366, 768, 2}, nullptr, nullptr, 820, 768},
    {"2732x1536_at_scale_2", {2732, 1536, 2}, nullptr, nullptr, 2 * kDesignWidth, 2 * kDesignHeight},
    // 400 % asked, 266 %: 821x767 of the window's own pixels.
    {"2732x1536_at_scale_2_and_QT_SCALE_FACTOR_2", {2732, 1536, 2}, "2", nullptr, 1642, 1534},
    // X windows are drawn at their own size: at 100 % where nothing else says, and at the
    // X resources' scale (GNOME's 200 % gives Xft.dpi 192) fitted as on any X server.
    {"xwayland_1366x768_at_scale_2", {1366, 768, 2}, nullptr, "", kDesignWidth, kDesignHeight},
    {"xwayland_1366x768_at_scale_2_and_Xft_dpi_192", {1366, 768, 2}, nullptr, "Xft.dpi: 192\n", 821, 767},
};

INSTANTIATE_TEST_SUITE_P(Wayland, MutterMonitor, ::testing::ValuesIn(kMutterMonitors), RowName());

// The monitor's scale changed under the shown window, where mutter's layout and Qt's screen
// stay the same size and Qt's screen signals nothing: fitted again, no larger than the monitor,
// above 100 %. How large mutter then makes a window whose fixed size changed with the scale
// is its own affair (asked for 547x512 of the window's pixels at 3, it makes the window
// 477x447 of them, 1431x1341), so the size is checked against the monitor and the design.
// Where the window stands is mutter's: it keeps the window's corner through the change,
// and a window that fits the monitor may still reach past its edge from there (seen:
// 1571x1471 at (130, 126) on 2732x1536), which no client can mend on Wayland.
TEST(MutterScale, ChangedUnderTheWindowFitsItAgain)
{
    MutterRig rig;
    rig.monitor = {2732, 1536, 1};
    try {
        rig.startOnMutter();
    } catch (const NoCompositor &error) {
        GTEST_SKIP() << error.what();
    }
    const auto where = [&] { return placement(rig) + "\n" + rig.describe(); };
    const auto fits = [&](const Rect &window) {
        return window.width <= rig.monitor.width && window.height <= rig.monitor.height;
    };
    ASSERT_TRUE(rig.waitForPlacement([&](const Rect &window) {
        return window.width == kDesignWidth && window.height == kDesignHeight;
    })) << where();
    // 300 %: 1851x1731 would stand over the monitor's lower edge.
    rig.setScale(3);
    EXPECT_TRUE(rig.waitForPlacement([&](const Rect &window) {
        return fits(window) && window.width > kDesignWidth && window.height > kDesignHeight;
    })) << "at scale 3: "
        << where();
    std::cout << "at scale 3: " << placement(rig) << '\n';
    EXPECT_TRUE(rig.running()) << rig.describe();
}

} // namespace
} // namespace e2e
