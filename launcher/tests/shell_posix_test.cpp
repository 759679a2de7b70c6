// The stand-in shell-open with real processes: copies of the stand-in play the sibling
// programs and xdg-open, and write down how they were started.

#include "launcher/handlers.h"
#include "standin_fixture.h"
#include "testing/expected.h"
#include "testing/long_paths.h"
#include "testing/recording.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace launcher;
using namespace support;

namespace
{

Handler handlerNamed(std::string_view name)
{
    for (const HandlerEntry &entry : allHandlers())
        if (entry.name == name)
            return entry.handler;
    return nullptr;
}

std::string idOf(const char *path)
{
    struct stat info {
    };
    return stat(path, &info) == 0 ? std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) : "?";
}

// How every started program finds itself: in a session other than ours, with /dev/null for
// the standard descriptors and nothing else, every signal at its default and none blocked.
void expectCleanStart(const Record &record)
{
    EXPECT_EQ(field(record, "fds"), "0,1,2");
    EXPECT_EQ(field(record, "stdin"), "/dev/null");
    EXPECT_EQ(field(record, "stdout"), "/dev/null");
    EXPECT_EQ(field(record, "stderr"), "/dev/null");
    EXPECT_EQ(field(record, "blocked"), "");
    EXPECT_EQ(field(record, "not_default"), "");
    EXPECT_NE(field(record, "session"), std::to_string(getsid(0)));
}

class StandInShell : public StandInFixture
{
};

TEST_F(StandInShell, EachTaskButtonStartsItsOwnProgramBareAndClean)
{
    for (const std::string &name : expected::siblingFileNames())
        installProbe(fs::path("KAVORIN") / name);

    std::size_t started = 0;
    for (const expected::Click &click : expected::kClicks) {
        if (click.does != expected::Does::StartTask)
            continue;
        for (int speed : {0, 1}) {
            const std::string program = expected::fileName(expected::kPrograms[click.task][speed]);
            SCOPED_TRACE(program);
            RecordingSurface window;
            window.speed = speed;
            capturingOutput([&] { handlerNamed(click.handler)(window, systemShell()); });
            const std::vector<Record> all = waitForRecords(++started);
            ASSERT_EQ(all.size(), started);
            const Record &record = all.back();
            EXPECT_EQ(field(record, "name"), program);
            EXPECT_EQ(field(record, "argv0"), (root_ / "KAVORIN" / program).string());
            EXPECT_EQ(field(record, "argc"), "1");
            EXPECT_EQ(field(record, "cwd"), root_.string());
            expectCleanStart(record);
        }
    }
    EXPECT_EQ(started, 6u);
    EXPECT_EQ(printed(), "");
}

TEST_F(StandInShell, NeverWaitsForTheProgram)
{
    const fs::path program = root_ / "KAVORIN" / "Zumtrix_like_KAVORIN.exe";
    installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe");
    holdStandIn(program);
    shellOpen("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    // Had the call waited for the program, the program would have given up on its hold by
    // now; as it is, the program has not got that far, or waits for this.
    releaseStandIn(program);
    const std::vector<Record> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_THAT(field(all[0], "held"), ::testing::AnyOf("released", "no"));
}

TEST_F(StandInShell, ManyStartsLeaveNoChildBehind)
{
    constexpr std::size_t kStarts = 200;
    installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe");
    for (std::size_t i = 0; i < kStarts; ++i)
        shellOpen("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    EXPECT_EQ(waitForRecords(kStarts).size(), kStarts);
    // Every program started is ours now, adopted; anything else would be the shell-open's own.
    EXPECT_EQ(childrenBesidesPrograms(), std::vector<std::string>{});
    EXPECT_EQ(printed(), "");
}

// A program started from a launcher that itself runs without standard descriptors (closed
// by whoever started it) must not find its first file of its own at number 1 or 2.
TEST_F(StandInShell, LauncherWithoutStandardDescriptorsStillGivesThemAll)
{
    installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe");
    capturingOutput([&] {
        const int saved[] = {dup(STDIN_FILENO), dup(STDOUT_FILENO), dup(STDERR_FILENO)};
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            close(fd);
        systemShell().open(openRequest("KAVORIN\\Zumtrix_like_KAVORIN.exe"));
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            dup2(saved[fd], fd);
            close(saved[fd]);
        }
    });
    const std::vector<Record> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u);
    expectCleanStart(all[0]);
}

TEST_F(StandInShell, WebAddressReachesTheOpenerExactlyAsFormed)
{
    installOpener();
    std::vector<std::string> addresses;
    for (std::string_view address :
         {expected::kMakerHome, expected::kFaqPage, expected::kReferral, expected::kAuthorProfile})
        addresses.emplace_back(address);
    addresses.push_back("http://kavorin.ru/?q=$(touch PWNED)&x=`touch PWNED`;touch PWNED 'a b'");

    for (const std::string &address : addresses)
        shellOpen(address);
    const std::vector<Record> all = waitForRecords(addresses.size());
    ASSERT_EQ(all.size(), addresses.size());
    std::vector<std::string> received;
    for (const Record &record : all) {
        EXPECT_EQ(field(record, "argv0"), (root_ / "bin" / "xdg-open").string());
        EXPECT_EQ(field(record, "argc"), "2");
        expectCleanStart(record);
        received.push_back(field(record, "arg1"));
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
    const std::vector<Record> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(field(all[0], "name"), "xdg-open");
    EXPECT_EQ(field(all[0], "argc"), "2");
    EXPECT_EQ(field(all[0], "arg1"), (root_ / "KAVORIN" / "readme.txt").string());
}

TEST_F(StandInShell, ShellMetacharactersInAFileNameAreJustAName)
{
    const std::vector<std::string> names{"a;touch PWNED;b.exe", "$(touch PWNED).exe", "`touch PWNED`.exe",
                                         "x' && touch PWNED '.exe", "a b|touch PWNED>c.exe"};
    for (const std::string &name : names) {
        installProbe(fs::path("KAVORIN") / name);
        shellOpen("KAVORIN\\" + name);
    }
    const std::vector<Record> all = waitForRecords(names.size());
    ASSERT_EQ(all.size(), names.size());
    std::vector<std::string> started;
    for (const Record &record : all)
        started.push_back(field(record, "name"));
    EXPECT_THAT(started, ::testing::UnorderedElementsAreArray(names));
    for (const auto &entry : fs::recursive_directory_iterator(root_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name != "PWNED" && name != "c.exe") << "a shell ran: " << entry.path();
    }
    EXPECT_EQ(printed(), "");
}

// KAVORIN swapped, atomically and over and over, with a folder that lacks the program
// while its task button is clicked: each click starts the program or nothing. Had the
// name been asked twice (is it a file, may it run), the answers could come from the two
// folders, and the program's path would go to the opener.
//
// Whether a click meets a swap is the scheduler's to say: on a busy machine the swapper
// may hardly run during a whole round of clicks, and every click of that round then sees
// the same folder. So the clicks go on, round after round, until some have started the
// program and some have not (both folders were met); the bound on rounds only ends a run
// in which the race is never met, which is then reported, since the case proved nothing.
TEST_F(StandInShell, FolderSwappedDuringClicksNeverHandsTheProgramToTheOpener)
{
    constexpr int kClicksPerRound = 200;
    constexpr int kRounds = 50;
    installOpener();
    installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe");
    installProbe("control");
    fs::create_directory(root_ / "other");

    std::size_t clicks = 0;
    std::size_t started = 0;
    std::vector<Record> all;
    for (int round = 1; round <= kRounds && (started == 0 || started == clicks); ++round) {
        std::atomic<bool> stop = false;
        std::atomic<int> swaps = 0;
        std::thread swapper([&] {
            // Yielding after each swap lets a click see the folders in turn; swapped
            // without a break, the folder is seldom the same twice in one click and
            // nothing starts.
            while (!stop) {
                ASSERT_EQ(renameat2(AT_FDCWD, "KAVORIN", AT_FDCWD, "other", RENAME_EXCHANGE), 0);
                ++swaps;
                sched_yield();
            }
        });
        // The round starts once the swapper does; after that it may be held off any time.
        waitUntil(10s * kSlowdown, [&] { return swaps > 0; });
        for (int click = 0; click < kClicksPerRound; ++click)
            shellOpen("KAVORIN\\Zumtrix_like_KAVORIN.exe");
        stop = true;
        swapper.join();
        clicks += kClicksPerRound;

        // Until this round's control program and every one started before it have their
        // records.
        shellOpen("control");
        all = waitForRecords(started + std::size_t(round));
        const auto named = [&](std::string_view name) {
            return std::size_t(std::count_if(all.begin(), all.end(),
                                             [&](const Record &r) { return field(r, "name") == name; }));
        };
        ASSERT_EQ(named("control"), std::size_t(round)) << describe(all);
        started = named("Zumtrix_like_KAVORIN.exe");
    }
    for (const Record &record : all)
        EXPECT_NE(field(record, "name"), "xdg-open") << field(record, "arg1");
    EXPECT_GT(started, 0u) << "the race was not met in " << clicks << " clicks";
    EXPECT_LT(started, clicks) << "the race was not met in " << clicks << " clicks";
    EXPECT_EQ(printed(), "");
}

// A current folder whose path is longer than the system can name in one piece: the
// program is found and started all the same, and told its path relative to the folder.
TEST_F(StandInShell, CurrentFolderDeeperThanAPathCanBeLong)
{
    const fs::path deep = makeDeepFolder(root_, 5000);
    for (const std::string &step : chdirSteps(deep))
        ASSERT_EQ(chdir(step.c_str()), 0) << step;
    installProbe("bin/xdg-open"); // root_ is short: absolute paths there still work
    installStandIn("KAVORIN/Zumtrix_like_KAVORIN.exe");
    std::ofstream("KAVORIN/readme.txt") << "not a program\n";

    shellOpen("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    shellOpen("KAVORIN\\readme.txt");
    const std::vector<Record> all = waitForRecords(2);
    ASSERT_EQ(all.size(), 2u) << describe(all);
    EXPECT_EQ(field(all[0], "exe_id"), idOf("KAVORIN/Zumtrix_like_KAVORIN.exe"));
    EXPECT_EQ(field(all[0], "argv0"), "./KAVORIN/Zumtrix_like_KAVORIN.exe");
    EXPECT_EQ(field(all[0], "cwd_id"), idOf("."));
    EXPECT_EQ(field(all[1], "name"), "xdg-open");
    EXPECT_EQ(field(all[1], "arg1"), "./KAVORIN/readme.txt");
    EXPECT_EQ(field(all[1], "cwd_id"), idOf("."));
    EXPECT_EQ(printed(), "");
}

// A KAVORIN folder copied from Windows may come in any case: each part of the path is
// found as Windows finds it, ignoring case where the exact name is not there.
struct CaseRow {
    std::string name;                   // unique row name
    std::vector<std::string> installed; // stand-ins, relative to the current folder
    std::string target;
    std::string started; // the one program expected, relative to the current folder
};

std::ostream &operator<<(std::ostream &out, const CaseRow &row)
{
    return out << row.name;
}

class StandInShellCase : public StandInFixture, public ::testing::WithParamInterface<CaseRow>
{
};

TEST_P(StandInShellCase, FindsTheProgramAsWindowsWould)
{
    const CaseRow &row = GetParam();
    fs::remove(root_ / "KAVORIN");
    for (const std::string &path : row.installed)
        installProbe(path);
    shellOpen(row.target);
    const std::vector<Record> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u) << describe(all);
    EXPECT_EQ(field(all[0], "argv0"), (root_ / row.started).string());
    EXPECT_EQ(field(all[0], "argc"), "1");
    expectCleanStart(all[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StandInShellCase,
    ::testing::Values(
        CaseRow{"folderAndFileInLowerCase",
                {"kavorin/zumtrix_like_kavorin.exe"},
                "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                "kavorin/zumtrix_like_kavorin.exe"},
        CaseRow{"fileInUpperCase",
                {"KAVORIN/ZUMTRIX_LIKE_KAVORIN.EXE"},
                "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                "KAVORIN/ZUMTRIX_LIKE_KAVORIN.EXE"},
        CaseRow{"exactNameWins",
                {"KAVORIN/zumtrix_like_kavorin.exe", "KAVORIN/Zumtrix_like_KAVORIN.exe",
                 "kavorin/Zumtrix_like_KAVORIN.exe"},
                "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                "KAVORIN/Zumtrix_like_KAVORIN.exe"},
        CaseRow{"cyrillicName", {"KAVORIN/лайки ёж.exe"}, "KAVORIN\\ЛАЙКИ ЁЖ.exe", "KAVORIN/лайки ёж.exe"}),
    [](const auto &row) { return row.param.name; });

// Each row sets up a way for shell-open to find nothing. Whatever it started would be our
// child the moment it returns; and once a control program started after it has written its
// record, so would the row's.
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
    const std::vector<Record> all = waitForRecords(1);
    ASSERT_EQ(all.size(), 1u) << describe(all);
    EXPECT_EQ(field(all[0], "name"), "control");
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
        NothingCase{"bareNameIsNotSearchedOnPath", [](StandInFixture &f) { f.installOpener(); }, "xdg-open"},
        // The exact name is there but cannot run; another case of it could, and is not chosen.
        NothingCase{"exactNameWinsEvenWhenItCannotRun",
                    [](StandInFixture &f) {
                        f.installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe", fs::perms::owner_read);
                        f.installProbe("KAVORIN/zumtrix_like_kavorin.exe");
                    },
                    "KAVORIN\\Zumtrix_like_KAVORIN.exe"},
        NothingCase{"twoNamesDifferOnlyInCase",
                    [](StandInFixture &f) {
                        f.installProbe("KAVORIN/zumtrix_like_kavorin.exe");
                        f.installProbe("KAVORIN/ZUMTRIX_LIKE_KAVORIN.EXE");
                    },
                    "KAVORIN\\Zumtrix_like_KAVORIN.exe"},
        NothingCase{"parentFolderPart", [](StandInFixture &f) { f.installProbe("Zumtrix_like_KAVORIN.exe"); },
                    "KAVORIN\\..\\Zumtrix_like_KAVORIN.exe"},
        NothingCase{"rootedTarget",
                    [](StandInFixture &f) { f.installProbe("KAVORIN/Zumtrix_like_KAVORIN.exe"); },
                    "\\KAVORIN\\Zumtrix_like_KAVORIN.exe"}),
    [](const auto &row) { return row.param.name; });

} // namespace
