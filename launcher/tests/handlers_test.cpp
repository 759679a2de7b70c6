/*
 * Checks what the handlers ask of the window and the shell, with recorders in place of both. A
 * table of cases, partly written by hand and partly built from expected::kClicks, sets the two
 * list selections, finds the handler by name and compares what was recorded with what the row
 * expects. Separate tests cover what one row cannot show, such as several handlers called in turn
 * on one window, and check that the table reaches each registered handler.
 */
#include "launcher/handlers.h"
#include "testing/expected.h"
#include "testing/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

using namespace launcher;
using namespace support;
using expected::Does;

namespace
{

// Gives null for an unknown name, so the caller must check the result before calling it.
Handler handlerNamed(std::string_view name)
{
    const auto handlers = allHandlers();
    const auto it = std::find_if(handlers.begin(), handlers.end(),
                                 [&](const HandlerEntry &entry) { return entry.name == name; });
    return it == handlers.end() ? nullptr : it->handler;
}

// browser and speed are the selections before the call, empty for a list with none. changes and
// opened are the full record expected after it, so an empty vector means that nothing of that kind
// may happen.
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
    // With speed 2 the handler first moves the selection to entry 1, so the pictures it then sets
    // are those of speedMaximum. The rows without a selection expect no change and no request.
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
        {"likesNoSelection", "sButton1Click", 0, std::nullopt, {}, {}},
    };

    // Every click handler: the page and the links whatever the lists show, the programs by
    // the speed and never by the browser.
    for (const expected::Click &click : expected::kClicks) {
        // gtest wants test names that are unique and hold only letters, digits and underscores, so
        // the suffixes below keep the rows of one handler apart.
        const std::string name(click.handler);
        switch (click.does) {
        case Does::ShowProPage:
            cases.push_back({name, click.handler, 0, 1, {"activate sTabSheet2"}, {}});
            cases.push_back({name + "ListsEmpty",
                             click.handler,
                             std::nullopt,
                             std::nullopt,
                             {"activate sTabSheet2"},
                             {}});
            break;
        case Does::OpenLink:
            cases.push_back({name, click.handler, 0, 1, {}, {std::string(click.address)}});
            cases.push_back({name + "ListsEmpty",
                             click.handler,
                             std::nullopt,
                             std::nullopt,
                             {},
                             {std::string(click.address)}});
            break;
        case Does::StartTask:
            // Six rows per task, whose expected program ignores the browser: task 1 at speed 0
            // expects kPrograms[1][0] for all three browsers. Entry 2 has no row because
            // sComboBox2Change replaces it with 1.
            for (int speed = 0; speed < 2; ++speed)
                for (int browser = 0; browser < 3; ++browser)
                    cases.push_back(
                        {name + "Speed" + std::to_string(speed) + "Browser" + std::to_string(browser),
                         click.handler,
                         browser,
                         speed,
                         {},
                         {std::string(expected::kPrograms[click.task][speed])}});
            break;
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
    // Stops the case at a misspelt name, before the null handler would be called.
    ASSERT_NE(handler, nullptr) << c.handler;
    handler(window, shell);

    // Whole vectors are compared, so a missing, extra or reordered change fails too.
    EXPECT_EQ(window.changes, c.changes);
    std::vector<ShellRequest> expected;
    for (const std::string &file : c.opened)
        expected.push_back(openRequest(file));
    EXPECT_EQ(shell.requests, expected);
}

INSTANTIATE_TEST_SUITE_P(AllHandlers, HandlerTable, ::testing::ValuesIn(handlerCases()),
                         [](const auto &row) { return row.param.name; });

// A registered handler without a row fails here, and so does a row whose name is not registered.
// Sets drop repeats, so 22 entries with one name used twice would leave 21 and fail the count.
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

// The recorder raises no events, so the test sets speed and calls the handler itself. The second
// call finds 2 and puts 1 back, and sButton2Click must then act on the 1.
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
    EXPECT_EQ(shell.requests[0], openRequest(std::string(expected::kPrograms[1][1])));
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

// speed stays at the recorder's default of 1, hence column 1 of kPrograms in each round.
TEST(Handlers, BrowserChangeNeverChangesWhatATaskStarts)
{
    for (int browser = 0; browser < 3; ++browser) {
        RecordingSurface window;
        RecordingShell shell;
        window.browser = browser;
        sComboBox1Change(window, shell);
        sButton3Click(window, shell);
        ASSERT_EQ(shell.requests.size(), 1u);
        EXPECT_EQ(shell.requests[0], openRequest(std::string(expected::kPrograms[2][1]))) << browser;
    }
}

} // namespace
