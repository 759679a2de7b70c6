// Real clicks on the Windows program under Wine reach the real ShellExecuteW: the task
// buttons start their MinGW-built stand-ins at both speeds, the links reach the desktop's
// opener, and "PRO" in the speed list shows the PRO page.

#include "checks.h"
#include "wine_rig.h"

#include <gtest/gtest.h>

#include <string_view>

namespace e2e
{
namespace
{

// Started from the KAVORIN folder of the launcher's current folder, with no arguments,
// in the launcher's current folder.
::testing::AssertionResult startedHere(const std::optional<Record> &record, const std::string &program,
                                       const WineRig &rig)
{
    if (!record)
        return ::testing::AssertionFailure() << program << " did not start";
    const fs::path module = record->at("module");
    const fs::path cwd = record->at("cwd");
    if (fs::equivalent(module, rig.kavorin / program) && fs::equivalent(cwd, rig.work) &&
        record->at("argc") == "1")
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << (rig.kavorin / program).string() << " in " << rig.work.string() << ", got "
           << module.string() << " argc=" << record->at("argc") << " in " << cwd.string();
}

struct TaskRow {
    const char *button;
    int speed; // entry of the speed list
    const char *program;
};

TEST(WineClicks, TaskButtonsStartTheirProgramsAtBothSpeeds)
{
    // The list starts on "Максимальная"; the rows at that speed come first.
    const TaskRow rows[] = {
        {"sButton1", 1, "Zumtrix_like_KAVORIN.exe"},       {"sButton2", 1, "Zumtrix_group_KAVORIN.exe"},
        {"sButton3", 1, "Zumtrix_hubrid_KAVORIN.exe"},     {"sButton1", 0, "Zumtrix_like_KAVORIN_slow.exe"},
        {"sButton2", 0, "Zumtrix_group_KAVORIN_slow.exe"}, {"sButton3", 0, "Zumtrix_hubrid_KAVORIN_slow.exe"},
    };
    WineRig rig;
    rig.start();
    int speed = 1;
    for (const TaskRow &row : rows) {
        SCOPED_TRACE(row.program);
        if (row.speed != speed) {
            rig.chooseByMouse("sComboBox2", row.speed);
            speed = row.speed;
        }
        rig.click(row.button);
        EXPECT_TRUE(startedHere(rig.waitForSibling(row.program), row.program, rig));
    }
    EXPECT_EQ(rig.siblingsRun().size(), std::size(rows));
}

TEST(WineClicks, KeyboardStartsOnTheTabsAndTabReachesTheSpeedList)
{
    WineRig rig;
    rig.start();
    // From the tabs, Tab goes to the speed list first; Up picks "Минимальная".
    rig.x().key("Tab Up");
    rig.click("sButton1");
    EXPECT_TRUE(startedHere(rig.waitForSibling("Zumtrix_like_KAVORIN_slow.exe"),
                            "Zumtrix_like_KAVORIN_slow.exe", rig));
}

struct LinkRow {
    const char *control;
    std::string_view address;
};

TEST(WineClicks, LinksReachTheDesktopOpener)
{
    const LinkRow rows[] = {
        {"sButton14", expected::kReferral},  // a button
        {"sImage13", expected::kMakerHome},  // a picture
        {"sButton9", expected::kQuennoPage}, // another page of the maker's site
    };
    WineRig rig;
    rig.start();
    std::size_t count = 0;
    for (const LinkRow &row : rows) {
        rig.click(row.control);
        const std::vector<Record> records = rig.waitForRecords(++count, 30s);
        ASSERT_EQ(records.size(), count) << row.control << "\n" << rig.describe();
        EXPECT_TRUE(opened(records.back(), row.address)) << row.control;
    }
}

TEST(WineClicks, ProInTheSpeedListShowsTheProPageAndLeavesMaximumSpeed)
{
    WineRig rig;
    rig.start();
    rig.chooseByMouse("sComboBox2", 0);
    rig.chooseByMouse("sComboBox2", 2);
    moveMouseAway(rig);
    rig.x().savePng(rig.windowRect(), artifactsDir() / "wine_pro_page.png");
    // The note about the author's page is a link only the PRO page has at that place.
    rig.click("sLabel15");
    const std::vector<Record> records = rig.waitForRecords(1, 30s);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(opened(records[0], expected::kAuthorProfile));

    // Back home, the list rests on "Максимальная" again.
    rig.clickTab(0);
    rig.click("sButton2");
    EXPECT_TRUE(
        startedHere(rig.waitForSibling("Zumtrix_group_KAVORIN.exe"), "Zumtrix_group_KAVORIN.exe", rig));
    EXPECT_EQ(rig.siblingsRun(), std::vector<std::string>{"Zumtrix_group_KAVORIN.exe"});
}

} // namespace
} // namespace e2e
