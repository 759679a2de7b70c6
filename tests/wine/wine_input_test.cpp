// The Windows program under Wine takes keys and the mouse as the Linux one does: Ctrl+Tab
// turns the page from a list, a double-click on a picture opens its page once, the wheel
// over the tabs turns no page, and a held Enter clicks its button once.

#include "checks.h"
#include "wine_rig.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

TEST(WineInput, CtrlTabFromTheSpeedListTurnsThePage)
{
    WineRig rig;
    rig.start();
    rig.x().key("Tab");
    rig.x().key("ctrl+Tab");
    // The note about the author's page is a link only the PRO page has at that place.
    rig.click("sLabel15");
    const std::vector<Record> records = rig.waitForRecords(1, 30s * kSlowdown);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(opened(records[0], expected::kAuthorProfile));
}

TEST(WineInput, DoubleClickOnThePictureOpensItsPageOnce)
{
    WineRig rig;
    rig.start();
    const std::chrono::milliseconds took = rig.x().doubleClick(rig.pointOf("sImage13"));
    const std::vector<Record> records = rig.settledRecords(1, kSentinel[0]);
    if (took >= kDoubleClickTime && records.size() == 2)
        GTEST_SKIP() << "the double-click took " << took.count() << " ms: too slow to be one";
    ASSERT_EQ(records.size(), 1u) << "the double-click took " << took.count() << " ms\n" << rig.describe();
    EXPECT_TRUE(opened(records[0], expected::kMakerHome));
}

TEST(WineInput, WheelTurnsNoPageButStillPicksInAList)
{
    WineRig rig;
    rig.start();
    rig.x().scroll(rig.tabPoint(1), 3);
    rig.x().scroll(rig.tabPoint(2), -1);
    // Up from "Максимальная": the groups button starts the slow program.
    rig.x().scroll(rig.pointOf("sComboBox2"), -1);
    rig.click("sButton2");
    const std::optional<Record> run = rig.waitForSibling("Zumtrix_group_KAVORIN_slow.exe");
    EXPECT_TRUE(run.has_value()) << "the slow groups program did not start";
    EXPECT_EQ(rig.siblingsRun(), std::vector<std::string>{"Zumtrix_group_KAVORIN_slow.exe"});
}

// On a link button, whose every click the opener records: the stand-ins of the programs
// leave one marker however often they run.
TEST(WineInput, HeldEnterClicksTheButtonOnce)
{
    WineRig rig;
    rig.start();
    std::string tabs;
    for (int press = pressesTo(rig, 0, "sButton4"); press > 0; --press)
        tabs += " Tab";
    rig.x().key(tabs);
    constexpr int kPresses = 6;
    const int presses = holdKey(rig, "Return", kPresses, 30s * kSlowdown);
    ASSERT_GE(presses, kPresses) << "the X server repeated Return " << presses - 1 << " times";

    const std::vector<Record> records = rig.settledRecords(1, kSentinel[0]);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(opened(records[0], expected::kMakerHome));
}

} // namespace
} // namespace e2e
