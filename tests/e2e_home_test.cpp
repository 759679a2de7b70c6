// The home page driven through the real X server: the task buttons at both speeds, the
// speed list's "PRO" entry, and a launcher started where there is no KAVORIN folder.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

// How the test sets the speed list before it clicks the task button.
enum class Speed {
    AsStarted,       // "Максимальная", untouched
    MinByMouse,      // popup, "Минимальная"
    MinByKeys,       // Tab from the tabs into the list, Up
    MaxAgainByMouse, // "Минимальная", then "Максимальная", both with the mouse
    MaxAgainByKeys,  // Tab, Up, Down
    MinByListReturn, // Tab, the list opened by Alt+Down, Up, Return
    MinByListEnter,  // the same, chosen by the keypad's Enter
};

void setSpeed(LauncherRig &rig, Speed speed)
{
    switch (speed) {
    case Speed::AsStarted: break;
    case Speed::MinByMouse: rig.chooseByMouse("sComboBox2", 0); break;
    case Speed::MaxAgainByMouse:
        rig.chooseByMouse("sComboBox2", 0);
        rig.chooseByMouse("sComboBox2", 1);
        break;
    // The window opens with the focus on the tabs, and the speed list comes next.
    case Speed::MinByKeys: rig.x().key("Tab Up"); break;
    case Speed::MaxAgainByKeys: rig.x().key("Tab Up Down"); break;
    // An Enter that takes the entry of the open list clicks no button.
    case Speed::MinByListReturn: rig.x().key("Tab alt+Down Up Return"); break;
    case Speed::MinByListEnter: rig.x().key("Tab alt+Down Up KP_Enter"); break;
    }
}

struct TaskCase {
    const char *name;
    const char *button;
    Speed speed;
    int browser; // entry of the browser list picked first, -1 to leave it
    const char *program;
};

class TaskButton : public ::testing::TestWithParam<TaskCase>
{
};

TEST_P(TaskButton, StartsTheProgramOfTheChosenSpeedOnce)
{
    const TaskCase &c = GetParam();
    LauncherRig rig;
    rig.start();
    if (c.browser >= 0)
        rig.chooseByMouse("sComboBox1", c.browser);
    setSpeed(rig, c.speed);
    rig.click(c.button);

    const std::vector<Record> runs = rig.settledRecords(1, kSentinel[0]);
    ASSERT_EQ(runs.size(), 1u) << rig.describe();
    EXPECT_TRUE(ran(runs[0], c.program, rig));
    EXPECT_EQ(rig.printed(), "");
}

const TaskCase kTaskCases[] = {
    {"likes_max_as_started", "sButton1", Speed::AsStarted, -1, "Zumtrix_like_KAVORIN.exe"},
    {"likes_min_by_mouse", "sButton1", Speed::MinByMouse, -1, "Zumtrix_like_KAVORIN_slow.exe"},
    {"groups_min_by_keys", "sButton2", Speed::MinByKeys, -1, "Zumtrix_group_KAVORIN_slow.exe"},
    {"groups_max_again_by_mouse", "sButton2", Speed::MaxAgainByMouse, -1, "Zumtrix_group_KAVORIN.exe"},
    {"hybrid_min_by_mouse", "sButton3", Speed::MinByMouse, -1, "Zumtrix_hubrid_KAVORIN_slow.exe"},
    {"hybrid_max_again_by_keys", "sButton3", Speed::MaxAgainByKeys, -1, "Zumtrix_hubrid_KAVORIN.exe"},
    {"likes_min_by_list_and_return", "sButton1", Speed::MinByListReturn, -1, "Zumtrix_like_KAVORIN_slow.exe"},
    {"groups_min_by_list_and_keypad_enter", "sButton2", Speed::MinByListEnter, -1,
     "Zumtrix_group_KAVORIN_slow.exe"},
    // The browser is only shown: it must not change what is started.
    {"likes_max_with_opera", "sButton1", Speed::AsStarted, 2, "Zumtrix_like_KAVORIN.exe"},
    {"groups_min_with_yandex", "sButton2", Speed::MinByMouse, 1, "Zumtrix_group_KAVORIN_slow.exe"},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, TaskButton, ::testing::ValuesIn(kTaskCases), RowName());

TEST(RealWindow, SecondClickStartsASecondInstance)
{
    LauncherRig rig;
    rig.start();
    rig.click("sButton1");
    rig.click("sButton1");
    const std::vector<Record> runs = rig.settledRecords(2, kSentinel[0]);
    ASSERT_EQ(runs.size(), 2u) << rig.describe();
    EXPECT_TRUE(ran(runs[0], "Zumtrix_like_KAVORIN.exe", rig));
    EXPECT_TRUE(ran(runs[1], "Zumtrix_like_KAVORIN.exe", rig));
}

struct ProCase {
    const char *name;
    Speed before;
    bool byKeys; // else with the mouse
};

class ProInSpeedList : public ::testing::TestWithParam<ProCase>
{
};

// "PRO" shows the PRO page and leaves the list on maximum speed.
TEST_P(ProInSpeedList, ShowsProPageAndFallsBackToMaximum)
{
    const ProCase &c = GetParam();
    LauncherRig rig;
    rig.start();
    setSpeed(rig, c.before);
    if (c.byKeys)
        rig.x().key(c.before == Speed::AsStarted ? "Tab Down" : "End");
    else
        rig.chooseByMouse("sComboBox2", 2);

    // Only on the PRO page does the note there open the author's profile.
    rig.click("sLabel15");
    ASSERT_EQ(rig.waitForRecords(1).size(), 1u) << rig.describe();
    // Back home, the groups button starts the fast program.
    rig.clickTab(0);
    rig.click("sButton2");

    const std::vector<Record> records = rig.settledRecords(2, kSentinel[0]);
    ASSERT_EQ(records.size(), 2u) << rig.describe();
    EXPECT_TRUE(opened(records[0], expected::kAuthorProfile));
    EXPECT_TRUE(ran(records[1], "Zumtrix_group_KAVORIN.exe", rig));
}

const ProCase kProCases[] = {
    {"from_min_by_mouse", Speed::MinByMouse, false},
    {"from_max_by_mouse", Speed::AsStarted, false},
    {"from_min_by_keys", Speed::MinByKeys, true},
    {"from_max_by_keys", Speed::AsStarted, true},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, ProInSpeedList, ::testing::ValuesIn(kProCases), RowName());

TEST(RealWindow, WithoutKavorinFolderTaskButtonsStartNothingAndShowNothing)
{
    LauncherRig rig;
    fs::remove_all(rig.kavorin);
    rig.start();
    const std::vector<std::string> windows = rig.windowsOnScreen();

    for (const Speed speed : {Speed::AsStarted, Speed::MinByMouse}) {
        setSpeed(rig, speed);
        for (const char *button : {"sButton1", "sButton2", "sButton3"})
            rig.click(button);
    }

    EXPECT_TRUE(rig.settledRecords(0, kSentinel[0]).empty()) << rig.describe();
    EXPECT_EQ(rig.windowsOnScreen(), windows);
    EXPECT_TRUE(rig.running());
    EXPECT_EQ(rig.printed(), "");
}

} // namespace
} // namespace e2e
