// Every link control of every page, clicked on the real window: each opens its address
// through xdg-open, once, and starts nothing else. A double-click on a picture or a label
// opens it once too; on a push button, twice.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

struct LinkCase {
    std::string name;
    std::string control;
    int page; // reached by clicking its tab
    std::string_view address;
    // Where to click, from the control's top-left corner; its centre if not given.
    std::optional<Point> at = std::nullopt;
};

class LinkControl : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkControl, OpensItsAddressOnce)
{
    const LinkCase &c = GetParam();
    LauncherRig rig;
    rig.start();
    if (c.page != 0)
        rig.clickTab(c.page);
    if (c.at)
        rig.x().click(rig.pointIn(c.control, *c.at));
    else
        rig.click(c.control);

    // Where the control is its page's own sentinel, a second click on it at once would be
    // a double-click, which a picture takes as one click: the home page's sentinel then.
    int sentinelPage = c.page;
    if (c.control == kSentinel[c.page]) {
        sentinelPage = 0;
        rig.clickTab(0);
    }
    const std::vector<Record> records = rig.settledRecords(1, kSentinel[sentinelPage]);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(opened(records[0], c.address));
    EXPECT_EQ(environmentChanges(environmentOf(records[0]), rig.env), "") << "the opener's environment";
    EXPECT_EQ(rig.printed(), "");
}

// Every link control at its centre, and the pictures also where they are transparent:
// they take clicks on their whole rectangle.
std::vector<LinkCase> linkCases()
{
    std::vector<LinkCase> cases;
    for (const expected::Click &click : expected::kClicks)
        if (click.does == expected::Does::OpenLink)
            cases.push_back(
                {std::string(click.handler), std::string(click.control), click.page, click.address});
    const auto beside = [](const char *control, Point at) {
        const expected::Click &click = *expected::clickOn(control);
        return LinkCase{std::string(control) + "_off_the_picture", control, click.page, click.address, at};
    };
    cases.push_back(beside("sImage12", {266, 60}));
    cases.push_back(beside("sImage13", {50, 31}));
    cases.push_back(beside("sImage1", {20, 50}));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RealWindow, LinkControl, ::testing::ValuesIn(linkCases()), RowName());

struct DoubleClickCase {
    const char *name;
    const char *control;
    std::size_t opens;
};

class DoubleClick : public ::testing::TestWithParam<DoubleClickCase>
{
};

TEST_P(DoubleClick, OpensTheAddressAsOftenAsTheControlCountsClicks)
{
    const DoubleClickCase &c = GetParam();
    const expected::Click &click = *expected::clickOn(c.control);
    LauncherRig rig;
    rig.start();
    if (click.page != 0)
        rig.clickTab(click.page);
    const std::chrono::milliseconds took = rig.x().doubleClick(rig.pointOf(c.control));

    const std::vector<Record> records = rig.settledRecords(c.opens, kSentinel[click.page]);
    // A machine too busy to press twice within the double-click time makes two clicks.
    if (took >= kDoubleClickTime && records.size() == 2 && c.opens == 1)
        GTEST_SKIP() << "the double-click took " << took.count() << " ms: too slow to be one";
    ASSERT_EQ(records.size(), c.opens) << "the double-click took " << took.count() << " ms\n"
                                       << rig.describe();
    for (const Record &record : records)
        EXPECT_TRUE(opened(record, click.address));
}

const DoubleClickCase kDoubleClicks[] = {
    {"picture", "sImage13", 1}, // the maker's wordmark
    {"label", "sLabel15", 1},
    {"push_button", "sButton4", 2},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, DoubleClick, ::testing::ValuesIn(kDoubleClicks), RowName());

} // namespace
} // namespace e2e
