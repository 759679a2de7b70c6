// The window as the X server sees it: place, size, name, translucency, size hints, the
// skinned title bar, and the close button that ends the program.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace e2e
{
namespace
{

constexpr int kOuterWidth = 617;
constexpr int kOuterHeight = 577;

class WindowFacts : public ::testing::Test
{
protected:
    void SetUp() override { rig.start(); }
    LauncherRig rig;
};

TEST_F(WindowFacts, OuterSizeIsFrameAroundClientArea)
{
    const Rect window = rig.windowRect();
    EXPECT_EQ(window.width, kOuterWidth);
    EXPECT_EQ(window.height, kOuterHeight);
}

TEST_F(WindowFacts, CentredOnScreen)
{
    const Rect window = rig.windowRect();
    EXPECT_NEAR(window.x, (Xvfb::kWidth - kOuterWidth) / 2, 1);
    EXPECT_NEAR(window.y, (Xvfb::kHeight - kOuterHeight) / 2, 1);
}

TEST_F(WindowFacts, NamedWithCaption)
{
    EXPECT_EQ(rig.x().property(rig.windowId(), "_NET_WM_NAME"),
              "_NET_WM_NAME(UTF8_STRING) = \"KAVORIN Zumtrix Бесплатная 1.2\"");
    // Old clients read WM_NAME; xprop shows it in our UTF-8 locale whatever its encoding.
    const std::string legacy = rig.x().property(rig.windowId(), "WM_NAME");
    EXPECT_NE(legacy.find("= \"KAVORIN Zumtrix Бесплатная 1.2\""), std::string::npos) << legacy;
}

TEST_F(WindowFacts, SlightlyTranslucent)
{
    // 250 of 255, as the X compositors read it: 0xFFFFFFFF * 250 / 255.
    EXPECT_EQ(rig.x().property(rig.windowId(), "_NET_WM_WINDOW_OPACITY"),
              "_NET_WM_WINDOW_OPACITY(CARDINAL) = " + std::to_string(0xFAFAFAFAu));
}

TEST_F(WindowFacts, CannotBeResized)
{
    const std::string hints = rig.x().property(rig.windowId(), "WM_NORMAL_HINTS");
    const std::string size = std::to_string(kOuterWidth) + " by " + std::to_string(kOuterHeight);
    EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
}

TEST_F(WindowFacts, TitleBarIsSkinned)
{
    moveMouseAway(rig);
    const Rect window = rig.windowRect();
    const Image title = rig.x().captureSettled({window.x, window.y, window.width, 30});
    rig.x().savePng({window.x, window.y, window.width, 30}, artifactsDir() / "title_bar.png");
    // The caption, the icon and the buttons take their share; the bar itself is the rest.
    int skinned = 0;
    for (int y = 0; y < title.height; ++y)
        for (int x = 0; x < title.width; ++x)
            skinned += title.pixel(x, y) == 0x00A9DA;
    EXPECT_GT(skinned, title.width * title.height * 6 / 10);
    // Between the caption and the buttons, top to bottom.
    for (int y = 0; y < title.height; ++y)
        EXPECT_EQ(title.pixel(title.width - 120, y), 0x00A9DAu) << "row " << y;
}

TEST_F(WindowFacts, CloseButtonEndsProgramWithExitCodeZero)
{
    const std::optional<int> status = rig.closeByButton();
    ASSERT_TRUE(status.has_value()) << "still running 10 s after the close click";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
    EXPECT_TRUE(rig.windowsOnScreen().empty());
    EXPECT_EQ(rig.printed(), "");
}

} // namespace
} // namespace e2e
