// The Windows side of the skinned frame under Wine: the title bar moves the window, the
// minimize and close buttons, the window's menu and Alt+F4 work through Windows, and the
// window is slightly translucent. There is no window manager on the X server, so whether
// the window is minimized is asked of Windows (IsIconic) rather than seen.

#include "checks.h"
#include "wine_rig.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the table below print as their names

std::string str(int value)
{
    return std::to_string(value);
}

class WineFrame : public ::testing::Test
{
protected:
    void SetUp() override { rig.start(); }

    Point frameCentre(const std::string &part) const
    {
        const auto found = rig.map().frame.find(part);
        if (found == rig.map().frame.end())
            throw std::runtime_error("the window frame has no " + part);
        return Point{rig.windowRect().x, rig.windowRect().y} + found->second.centre();
    }

    void expectEndedCleanly()
    {
        // Wine's own exit status is the program's exit code.
        const std::optional<int> status = rig.waitExit();
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
        EXPECT_EQ(rig.probe().at("found"), "0") << "its window is still there";
    }

    WineRig rig;
};

TEST_F(WineFrame, DraggingTheTitleBarMovesTheWindow)
{
    const Rect before = rig.windowRect();
    // Between the caption and the buttons, as a hand would take it, in steps. Windows'
    // move loop takes the pointer from where it is when the press reaches the program,
    // and ends at once if the button is up by then: the steps wait for the loop.
    const Point grab{before.x + before.width - 150, before.y + 15};
    const Point shift{100, 50};
    rig.x().tool({"xdotool", "mousemove", str(grab.x), str(grab.y), "mousedown", "1"});
    ASSERT_TRUE(waitUntil(30s, [&] { return rig.probe().at("moving") == "1"; }))
        << "a press on the title bar started no move";
    std::vector<std::string> drag = {"xdotool"};
    for (int step = 1; step <= 2; ++step)
        drag.insert(drag.end(), {"mousemove", str(grab.x + shift.x * step / 2),
                                 str(grab.y + shift.y * step / 2), "sleep", "0.2"});
    drag.insert(drag.end(), {"mouseup", "1"});
    rig.x().tool(drag);
    ASSERT_TRUE(waitUntil(30s, [&] { return rig.probe().at("moving") == "0"; })) << "the move never ended";

    Rect after = before;
    waitUntil(10s, [&] {
        after = rig.currentWindowRect();
        return after.x == before.x + shift.x && after.y == before.y + shift.y;
    });
    EXPECT_EQ(after.x, before.x + shift.x);
    EXPECT_EQ(after.y, before.y + shift.y);
    EXPECT_EQ(rig.probe().at("rect"), str(after.x) + ' ' + str(after.y) + ' ' + str(after.x + after.width) +
                                          ' ' + str(after.y + after.height));
}

TEST_F(WineFrame, MinimizeButtonMinimizesAndTheWindowComesBackWorking)
{
    const std::string placed = rig.probe().at("rect");
    rig.x().click(frameCentre("minimizeButton"));
    ASSERT_TRUE(waitUntil(10s, [&] { return rig.probe().at("iconic") == "1"; })) << "not minimized";

    // What a click on its taskbar button does; then the window is where it was, and live.
    const Record restored = rig.probe(true);
    EXPECT_EQ(restored.at("iconic"), "0");
    EXPECT_EQ(restored.at("rect"), placed);
    rig.click("sButton1");
    EXPECT_TRUE(rig.waitForSibling("Zumtrix_like_KAVORIN.exe").has_value());
}

TEST_F(WineFrame, CloseButtonEndsTheProgram)
{
    rig.x().click(frameCentre("closeButton"));
    expectEndedCleanly();
}

TEST_F(WineFrame, AltF4EndsTheProgram)
{
    rig.x().key("alt+F4");
    expectEndedCleanly();
}

// How the window's menu is opened, and whether Close is then picked in it.
struct MenuCase {
    const char *name;
    enum class Open { AltSpace, IconClick, RightClickOnTitle, IconDoubleClick } open;
};

class WineSystemMenu : public WineFrame, public ::testing::WithParamInterface<MenuCase>
{
};

// Windows' own menu at the icon, Close picked by its accelerator (Wine speaks
// English here); a double click on the icon closes at once, as on Windows.
TEST_P(WineSystemMenu, ClosesTheProgram)
{
    const Point icon = frameCentre("systemMenuButton");
    const Point title{rig.windowRect().x + rig.windowRect().width - 150, rig.windowRect().y + 15};
    const std::vector<std::string> before = rig.windowsOnScreen();
    switch (GetParam().open) {
    case MenuCase::Open::AltSpace: rig.x().key("alt+space"); break;
    case MenuCase::Open::IconClick: rig.x().click(icon); break;
    case MenuCase::Open::RightClickOnTitle:
        rig.x().tool({"xdotool", "mousemove", str(title.x), str(title.y), "click", "3"});
        break;
    case MenuCase::Open::IconDoubleClick: rig.x().clickRepeatedly(icon, 2, 80); break;
    }
    if (GetParam().open != MenuCase::Open::IconDoubleClick) {
        const std::string menu = rig.waitForNewWindow(before, 10s);
        ASSERT_FALSE(menu.empty()) << "no menu opened";
        const Rect at = rig.x().windowRect(menu);
        rig.x().savePng(at, artifactsDir() / ("wine_system_menu_" + std::string(GetParam().name) + ".png"));
        // Alt+Space opens it where the icon does: just below the icon, not over it.
        if (GetParam().open != MenuCase::Open::RightClickOnTitle) {
            const Rect iconRect = rig.map().frame.at("systemMenuButton");
            EXPECT_EQ(at.x, rig.windowRect().x + iconRect.x);
            EXPECT_EQ(at.y, rig.windowRect().y + LauncherRig::kClientOffset.y);
        }
        rig.x().key("c");
    }
    expectEndedCleanly();
}

const MenuCase kMenuCases[] = {
    {"alt_space", MenuCase::Open::AltSpace},
    {"icon_click", MenuCase::Open::IconClick},
    {"right_click_on_title", MenuCase::Open::RightClickOnTitle},
    {"icon_double_click", MenuCase::Open::IconDoubleClick},
};

INSTANTIATE_TEST_SUITE_P(Wine, WineSystemMenu, ::testing::ValuesIn(kMenuCases), RowName());

TEST_F(WineFrame, SlightlyTranslucent)
{
    // 250 of 255: Windows keeps it as a layered window's alpha, Wine hands it to the X
    // compositors as 0xFFFFFFFF * 250 / 255.
    EXPECT_EQ(rig.probe().at("alpha"), "250");
    EXPECT_EQ(rig.x().property(rig.windowId(), "_NET_WM_WINDOW_OPACITY"),
              "_NET_WM_WINDOW_OPACITY(CARDINAL) = " + std::to_string(0xFAFAFAFAu));
}

} // namespace
} // namespace e2e
