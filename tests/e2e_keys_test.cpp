// Enter on the real window, as on Windows: Return and the keypad's Enter click the
// focused button of every page, as Space does, and click nothing where the focus is on
// anything else. The keyboard reaches each control by Tab from the tabs, as a user's does.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

// How many presses of Tab from the tabs focus `control`, on its page.
int pressesTo(const LauncherRig &rig, int page, const std::string &control)
{
    const auto chain = rig.map().focusChain.find(page);
    if (chain == rig.map().focusChain.end())
        throw std::runtime_error("no focus chain for page " + std::to_string(page));
    const auto at = std::find(chain->second.begin(), chain->second.end(), control);
    if (at == chain->second.end())
        throw std::runtime_error(control + " cannot be reached by Tab");
    return static_cast<int>(at - chain->second.begin()) + 1;
}

// With the window as it opens, the focus on the tabs: shows the page by its tab (a click
// there leaves the focus where it is) and tabs on.
void tabTo(LauncherRig &rig, int page, int presses)
{
    if (page != 0)
        rig.clickTab(page);
    moveMouseAway(rig);
    std::string keys;
    for (int press = 0; press < presses; ++press)
        keys += " Tab";
    if (!keys.empty())
        rig.x().key(keys);
}

struct ButtonRow {
    std::string name;
    const expected::Click *click;
};

// Every button of the hand-written table of what the controls do.
std::vector<ButtonRow> buttons()
{
    std::vector<ButtonRow> rows;
    for (const expected::Click &click : expected::kClicks)
        if (click.control.starts_with("sButton"))
            rows.push_back({std::string(click.control), &click});
    return rows;
}

class EnterOnAButton : public ::testing::TestWithParam<ButtonRow>
{
};

TEST_P(EnterOnAButton, ClicksItWithReturnAndTheKeypadEnter)
{
    const expected::Click &click = *GetParam().click;
    const std::string control(click.control);
    LauncherRig rig;
    rig.start();
    tabTo(rig, click.page, pressesTo(rig, click.page, control));

    std::size_t records = 0;
    for (const char *key : {"Return", "KP_Enter"}) {
        SCOPED_TRACE(key);
        rig.x().key(key);
        if (click.does == expected::Does::ShowProPage) {
            // Only on the PRO page does the note there open the author's profile.
            rig.click("sLabel15");
            const std::vector<Record> found = rig.waitForRecords(++records);
            ASSERT_EQ(found.size(), records) << rig.describe();
            EXPECT_TRUE(opened(found.back(), expected::kAuthorProfile));
            // Back on its page, the focus is where it was: on the button.
            rig.clickTab(click.page);
            continue;
        }
        const std::vector<Record> found = rig.waitForRecords(++records);
        ASSERT_EQ(found.size(), records) << rig.describe();
        if (click.does == expected::Does::OpenLink)
            EXPECT_TRUE(opened(found.back(), click.address));
        else
            EXPECT_TRUE(ran(found.back(), expected::fileName(expected::kPrograms[click.task][1]), rig));
    }
    // Each key clicked once: on its press, not again on its release.
    EXPECT_EQ(rig.settledRecords(records, kSentinel[click.page]).size(), records) << rig.describe();
    EXPECT_EQ(rig.printed(), "");
}

INSTANTIATE_TEST_SUITE_P(RealWindow, EnterOnAButton, ::testing::ValuesIn(buttons()), RowName());

struct PageRow {
    const char *name;
    int page;
};

class EnterWithoutAFocusedButton : public ::testing::TestWithParam<PageRow>
{
};

// On the tabs and on every control of the page that is not a button (lists, memos), both
// Enter keys do nothing: no program, no page, no entry chosen in a closed list.
TEST_P(EnterWithoutAFocusedButton, ClicksNothing)
{
    const int page = GetParam().page;
    LauncherRig rig;
    rig.start();
    tabTo(rig, page, 0);
    const std::vector<std::string> &chain = rig.map().focusChain.at(page);
    for (std::size_t stop = 0; stop <= chain.size(); ++stop) {
        if (stop > 0) {
            rig.x().key("Tab");
            if (chain[stop - 1].starts_with("sButton"))
                continue;
        }
        rig.x().key("Return KP_Enter");
    }
    // The sentinel is a link of this page: still on show, and nothing ran before it.
    EXPECT_EQ(rig.settledRecords(0, kSentinel[page]).size(), 0u) << rig.describe();
    if (page == 0) {
        // Nor did a list change its choice: the groups button still starts at full speed.
        rig.click("sButton2");
        const std::vector<Record> runs = rig.settledRecords(2, kSentinel[0]);
        ASSERT_EQ(runs.size(), 2u) << rig.describe();
        EXPECT_TRUE(ran(runs[1], "Zumtrix_group_KAVORIN.exe", rig));
    }
}

const PageRow kPages[] = {{"home", 0}, {"pro", 1}, {"agreement", 2}, {"faq", 3}};

INSTANTIATE_TEST_SUITE_P(RealWindow, EnterWithoutAFocusedButton, ::testing::ValuesIn(kPages), RowName());

} // namespace
} // namespace e2e
