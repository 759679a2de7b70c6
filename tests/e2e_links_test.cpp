// Every link control of every page, clicked on the real window: each opens its address
// through xdg-open, once, and starts nothing else.

#include "checks.h"
#include "expected.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <optional>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

struct LinkCase {
    const char *name;
    const char *control;
    int page; // reached by clicking its tab
    const std::string &address;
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

    const std::vector<Record> records = rig.settledRecords(1);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(opened(records[0], c.address));
    EXPECT_EQ(environmentChanges(environmentOf(records[0]), rig.env), "") << "the opener's environment";
    EXPECT_EQ(rig.printed(), "");
}

const LinkCase kLinkCases[] = {
    {"home_KAVORIN_button", "sButton4", 0, expected::kMakerHome},
    {"home_maker_wordmark", "sImage13", 0, expected::kMakerHome},
    {"home_instructions", "sButton5", 0, expected::kProgramPage},
    {"home_update", "sButton7", 0, expected::kProgramPage},
    {"home_Quenno", "sButton9", 0, expected::kQuennoPage},
    {"home_Barvik", "sButton10", 0, expected::kBarvikPage},
    {"home_Tollimar", "sButton11", 0, expected::kTollimarPage},
    {"home_Spendra", "sButton12", 0, expected::kSpendraPage},
    {"home_sign_in", "sButton14", 0, expected::kReferral},
    {"home_service_logo", "sImage12", 0, expected::kReferral},
    // Pictures take clicks on their whole rectangle, transparent pixels too.
    {"home_service_logo_beside_picture", "sImage12", 0, expected::kReferral, Point{266, 60}},
    {"home_maker_wordmark_below_picture", "sImage13", 0, expected::kMakerHome, Point{50, 31}},
    {"agreement_banner_beside_picture", "sImage1", 2, expected::kMakerHome, Point{20, 50}},
    {"pro_go_to_contacts", "sButton13", 1, expected::kContactPage},
    {"pro_author_note", "sLabel15", 1, expected::kAuthorProfile},
    {"agreement_banner", "sImage1", 2, expected::kMakerHome},
    {"faq_banner", "sImage2", 3, expected::kMakerHome},
    {"faq_read", "sButton15", 3, expected::kFaqPage},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, LinkControl, ::testing::ValuesIn(kLinkCases), RowName());

} // namespace
} // namespace e2e
