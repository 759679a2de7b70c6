#include "launcher/handlers.h"
#include "recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

using namespace launcher;
using namespace launcher::testing;

namespace
{

constexpr std::string_view kMaker = "http://kavorin.ru";

std::string maker(std::string_view path)
{
    return std::string(kMaker) + std::string(path);
}

Handler handlerNamed(std::string_view name)
{
    const auto handlers = allHandlers();
    const auto it = std::find_if(handlers.begin(), handlers.end(),
                                 [&](const HandlerEntry &entry) { return entry.name == name; });
    return it == handlers.end() ? nullptr : it->handler;
}

struct HandlerCase {
    std::string name; // unique row name
    std::string_view handler;
    std::optional<int> browser;
    std::optional<int> speed;
    std::vector<std::string> changes;
    std::vector<std::string> opened;
};

std::ostream &operator<<(std::ostream &out, const HandlerCase &c)
{
    return out << c.name;
}

std::vector<HandlerCase> handlerCases()
{
    std::vector<HandlerCase> cases{
        // Speed list.
        {"speedMinimum", "sComboBox2Change", 0, 0, {"show sImage4", "hide sImage5"}, {}},
        {"speedMaximum", "sComboBox2Change", 0, 1, {"hide sImage4", "show sImage5"}, {}},
        {"speedPro",
         "sComboBox2Change",
         0,
         2,
         {"activate sTabSheet2", "select sComboBox2 1", "hide sImage4", "show sImage5"},
         {}},
        {"speedNoSelection", "sComboBox2Change", 0, std::nullopt, {}, {}},
        // Browser list.
        {"browserChrome", "sComboBox1Change", 0, 1, {"show sImage3", "hide sImage14", "hide sImage15"}, {}},
        {"browserYandex", "sComboBox1Change", 1, 1, {"hide sImage3", "show sImage14", "hide sImage15"}, {}},
        {"browserOpera", "sComboBox1Change", 2, 1, {"hide sImage3", "hide sImage14", "show sImage15"}, {}},
        {"browserNoSelection", "sComboBox1Change", std::nullopt, 1, {}, {}},
        // The PRO page.
        {"getPro", "sButton6Click", 0, 1, {"activate sTabSheet2"}, {}},
        {"solveCaptcha", "sButton8Click", 0, 0, {"activate sTabSheet2"}, {}},
        // Links: the same address whatever the lists show.
        {"makerButton", "sButton4Click", 0, 1, {}, {maker("/")}},
        {"makerWordmark", "sImage13Click", 1, 0, {}, {maker("/")}},
        {"makerBannerTerms", "sImage1Click", 2, 1, {}, {maker("/")}},
        {"makerBannerFaq", "sImage2Click", std::nullopt, std::nullopt, {}, {maker("/")}},
        {"instructions", "sButton5Click", 0, 1, {}, {maker("/bot_zumtrix/")}},
        {"update", "sButton7Click", 0, 0, {}, {maker("/bot_zumtrix/")}},
        {"quenno", "sButton9Click", 0, 1, {}, {maker("/new_bot_quenno/")}},
        {"barvik", "sButton10Click", 0, 1, {}, {maker("/bot_barvik/")}},
        {"tollimar", "sButton11Click", 0, 1, {}, {maker("/tollimar/")}},
        {"spendra", "sButton12Click", 0, 1, {}, {maker("/spendra/")}},
        {"contact", "sButton13Click", 0, 1, {}, {maker("/page_vk/")}},
        {"faq", "sButton15Click", 0, 1, {}, {maker("/faq")}},
        {"signIn", "sButton14Click", 0, 1, {}, {"http://zumtrix.ru/?ref=KAVORIN"}},
        {"serviceLogo", "sImage12Click", 2, 0, {}, {"http://zumtrix.ru/?ref=KAVORIN"}},
        {"authorProfile", "sLabel15Click", 0, 1, {}, {"http://vk.com/kavorin_author"}},
        // Task buttons: the speed picks the program, the browser never matters.
        {"likesNoSelection", "sButton1Click", 0, std::nullopt, {}, {}},
    };

    struct Task {
        std::string_view handler, prefix, program;
    };
    for (const Task task : {Task{"sButton1Click", "likes", "like"}, Task{"sButton2Click", "groups", "group"},
                            Task{"sButton3Click", "hybrid", "hubrid"}}) {
        for (int browser = 0; browser < 3; ++browser) {
            const std::string suffix = "Browser" + std::to_string(browser);
            const std::string file = "KAVORIN\\Zumtrix_" + std::string(task.program) + "_KAVORIN";
            cases.push_back({std::string(task.prefix) + "Minimum" + suffix,
                             task.handler,
                             browser,
                             0,
                             {},
                             {file + "_slow.exe"}});
            cases.push_back({std::string(task.prefix) + "Maximum" + suffix,
                             task.handler,
                             browser,
                             1,
                             {},
                             {file + ".exe"}});
        }
    }
    return cases;
}

class HandlerTable : public ::testing::TestWithParam<HandlerCase>
{
};

TEST_P(HandlerTable, GivesExactlyTheChangesAndRequests)
{
    const HandlerCase &c = GetParam();
    RecordingSurface window;
    RecordingShell shell;
    window.browser = c.browser;
    window.speed = c.speed;

    const Handler handler = handlerNamed(c.handler);
    ASSERT_NE(handler, nullptr) << c.handler;
    handler(window, shell);

    EXPECT_EQ(window.changes, c.changes);
    std::vector<ShellRequest> expected;
    for (const std::string &file : c.opened)
        expected.push_back(openRequest(file));
    EXPECT_EQ(shell.requests, expected);
}

INSTANTIATE_TEST_SUITE_P(AllHandlers, HandlerTable, ::testing::ValuesIn(handlerCases()),
                         [](const auto &row) { return row.param.name; });

TEST(Handlers, TheTableCoversEveryHandlerOnce)
{
    std::set<std::string_view> names;
    for (const HandlerEntry &entry : allHandlers())
        names.insert(entry.name);
    EXPECT_EQ(names.size(), 22u);

    std::set<std::string_view> tested;
    for (const HandlerCase &c : handlerCases())
        tested.insert(c.handler);
    EXPECT_EQ(tested, names);
}

TEST(Handlers, ProFromMinimumThenGroupsStartsThePlainProgram)
{
    RecordingSurface window;
    RecordingShell shell;
    window.speed = 0;
    sComboBox2Change(window, shell);
    window.speed = 2; // the user picks "PRO"
    sComboBox2Change(window, shell);
    sButton2Click(window, shell);

    EXPECT_EQ(window.speed, 1);
    EXPECT_EQ(window.changes.back(), "show sImage5");
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0], openRequest("KAVORIN\\Zumtrix_group_KAVORIN.exe"));
}

TEST(Handlers, TwoClicksMakeTwoRequests)
{
    RecordingSurface window;
    RecordingShell shell;
    sButton1Click(window, shell);
    sButton1Click(window, shell);
    ASSERT_EQ(shell.requests.size(), 2u);
    EXPECT_EQ(shell.requests[0], shell.requests[1]);
}

TEST(Handlers, BrowserChangeNeverChangesWhatATaskStarts)
{
    for (int browser = 0; browser < 3; ++browser) {
        RecordingSurface window;
        RecordingShell shell;
        window.browser = browser;
        sComboBox1Change(window, shell);
        sButton3Click(window, shell);
        ASSERT_EQ(shell.requests.size(), 1u);
        EXPECT_EQ(shell.requests[0], openRequest("KAVORIN\\Zumtrix_hubrid_KAVORIN.exe")) << browser;
    }
}

} // namespace
