// The stand-in shell-open with real processes: copies of probe_child play the sibling
// programs and xdg-open, and write down how they were started.

#include "launcher/handlers.h"
#include "launcher/links.h"
#include "launcher/programs.h"
#include "recording.h"
#include "standin_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace launcher;
using namespace launcher::testing;

namespace
{

std::string fileNameOf(std::string_view windowsPath)
{
    return std::string(windowsPath.substr(windowsPath.rfind('\\') + 1));
}

class StandInShell : public StandInFixture
{
};

TEST_F(StandInShell, EachTaskButtonStartsItsOwnProgramBareAndClean)
{
    struct Click {
        Handler handler;
        Task task;
    };
    const Click clicks[] = {
        {sButton1Click, Task::Likes}, {sButton2Click, Task::Groups}, {sButton3Click, Task::Hybrid}};
    for (const Click &click : clicks)
        for (int speed : {0, 1})
            installProbe(fs::path("KAVORIN") / fileNameOf(*siblingProgram(click.task, speed)));

    std::size_t started = 0;
    for (const Click &click : clicks) {
        for (int speed : {0, 1}) {
            const std::string program = fileNameOf(*siblingProgram(click.task, speed));
            SCOPED_TRACE(program);
            RecordingSurface window;
            window.speed = speed;
            capturingOutput([&] { click.handler(window, systemShell()); });
            const std::vector<ProbeRecord> all = waitForRecords(++started);
            ASSERT_EQ(all.size(), started);
            const auto mine = std::find_if(all.begin(), all.end(),
                                           [&](const ProbeRecord &r) { return r.at("program") == program; });
            ASSERT_NE(mine, all.end());
            const ProbeRecord &record = *mine;
            EXPECT_EQ(record.at("argv0"), (root_ / "KAVORIN" / program).string());
            EXPECT_EQ(record.at("argc"), "1");
            EXPECT_EQ(record.at("cwd"), root_.string());
            EXPECT_EQ(record.at("fds"), "0,1,2");
            EXPECT_EQ(record.at("stdin"), "/dev/null");
            EXPECT_EQ(record.at("blocked"), "");
            EXPECT_EQ(record.at("notDefault"), "");
            EXPECT_NE(record.at("session"), std::to_string(getsid(0)));
        }
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(StandInShell, NeverWaitsForTheProgram)
{
    installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe");
    std::ofstream(root_ / "hold").put('x');
    shellOpen("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    // Had the call waited for the program, the program would have given up on "hold" by now.
    fs::remove(root_ / "hold");
    const std::vector<ProbeRecord> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at("held"), "released");
}

TEST_F(StandInShell, ManyStartsLeaveNoChildBehind)
{
    constexpr std::size_t kStarts = 200;
    installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe");
    for (std::size_t i = 0; i < kStarts; ++i)
        shellOpen("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    EXPECT_EQ(waitForRecords(kStarts).size(), kStarts);
    EXPECT_EQ(childrenAfterSettling(), std::vector<std::string>{});
    EXPECT_EQ(printed(), "");
}

TEST_F(StandInShell, WebAddressReachesTheOpenerExactlyAsFormed)
{
    installOpener();
    std::vector<std::string> addresses;
    for (Link link : {Link::MakerHome, Link::FaqPage, Link::Referral, Link::AuthorProfile})
        addresses.push_back(linkAddress(link));
    addresses.push_back("http://kavorin.ru/?q=$(touch PWNED)&x=`touch PWNED`;touch PWNED 'a b'");

    for (const std::string &address : addresses)
        shellOpen(address);
    const std::vector<ProbeRecord> all = waitForRecords(addresses.size());
    ASSERT_EQ(all.size(), addresses.size());
    std::vector<std::string> received;
    for (const ProbeRecord &record : all) {
        EXPECT_EQ(record.at("argv0"), (root_ / "bin" / "xdg-open").string());
        EXPECT_EQ(record.at("argc"), "2");
        EXPECT_EQ(record.at("fds"), "0,1,2");
        received.push_back(record.at("arg1"));
    }
    EXPECT_THAT(received, ::testing::UnorderedElementsAreArray(addresses));
    EXPECT_FALSE(fs::exists(root_ / "PWNED"));
    EXPECT_EQ(printed(), "");
}

TEST_F(StandInShell, OtherFileGoesToTheOpenerByAbsolutePath)
{
    installOpener();
    std::ofstream(root_ / "KAVORIN" / "readme.txt") << "not a program\n";
    shellOpen("KAVORIN\\readme.txt");
    const std::vector<ProbeRecord> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at("program"), "xdg-open");
    EXPECT_EQ(all[0].at("argc"), "2");
    EXPECT_EQ(all[0].at("arg1"), (root_ / "KAVORIN" / "readme.txt").string());
}

TEST_F(StandInShell, ShellMetacharactersInAFileNameAreJustAName)
{
    const std::vector<std::string> names{"a;touch PWNED;b.exe", "$(touch PWNED).exe", "`touch PWNED`.exe",
                                         "x' && touch PWNED '.exe", "a b|touch PWNED>c.exe"};
    for (const std::string &name : names) {
        installProbe(fs::path("KAVORIN") / name);
        shellOpen("KAVORIN\\" + name);
    }
    const std::vector<ProbeRecord> all = waitForRecords(names.size());
    ASSERT_EQ(all.size(), names.size());
    std::vector<std::string> started;
    for (const ProbeRecord &record : all)
        started.push_back(record.at("program"));
    EXPECT_THAT(started, ::testing::UnorderedElementsAreArray(names));
    for (const auto &entry : fs::recursive_directory_iterator(root_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name != "PWNED" && name != "c.exe") << "a shell ran: " << entry.path();
    }
    EXPECT_EQ(printed(), "");
}

// Each row sets up a way for shell-open to find nothing. Afterwards a control program is
// started, so that once its record is there anything the row had started would be too.
struct NothingCase {
    std::string name; // unique row name
    std::function<void(StandInFixture &)> arrange;
    std::string target;
};

std::ostream &operator<<(std::ostream &out, const NothingCase &c)
{
    return out << c.name;
}

class StandInShellDoesNothing : public StandInFixture, public ::testing::WithParamInterface<NothingCase>
{
};

TEST_P(StandInShellDoesNothing, StartsNothingAndPrintsNothing)
{
    GetParam().arrange(*this);
    installProbe("control");
    shellOpen(GetParam().target);
    EXPECT_EQ(children(), std::vector<std::string>{});
    shellOpen("control");
    const std::vector<ProbeRecord> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at("program"), "control");
    EXPECT_EQ(printed(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Setups, StandInShellDoesNothing,
    ::testing::Values(
        NothingCase{"missingFolder", [](StandInFixture &f) { fs::remove(f.root_ / "KAVORIN"); },
                    "KAVORIN\\Zumtrix_like_KAVORIN.exe"},
        NothingCase{"missingProgram",
                    [](StandInFixture &f) { f.installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe"); },
                    "KAVORIN\\Zumtrix_group_KAVORIN.exe"},
        NothingCase{
            "folderInPlaceOfTheFile",
            [](StandInFixture &f) { fs::create_directory(f.root_ / "KAVORIN" / "Zumtrix_like_KAVORIN.exe"); },
            "KAVORIN\\Zumtrix_like_KAVORIN.exe"},
        NothingCase{"webAddressWithoutOpener", [](StandInFixture &) {}, "http://kavorin.ru/"},
        NothingCase{"otherFileWithoutOpener",
                    [](StandInFixture &f) { std::ofstream(f.root_ / "KAVORIN" / "readme.txt") << "x"; },
                    "KAVORIN\\readme.txt"},
        NothingCase{"openerNotExecutable",
                    [](StandInFixture &f) { f.installProbe("bin/xdg-open", fs::perms::owner_read); },
                    "http://kavorin.ru/"},
        NothingCase{"openerOnlyInARelativePathEntry",
                    [](StandInFixture &f) {
                        f.installOpener();
                        setenv("PATH", "bin", 1);
                    },
                    "http://kavorin.ru/"},
        NothingCase{"bareNameIsNotSearchedOnPath", [](StandInFixture &f) { f.installOpener(); }, "xdg-open"}),
    [](const auto &row) { return row.param.name; });

} // namespace
