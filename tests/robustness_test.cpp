// The real launcher under load and under watch: a thousand task clicks, what it connects
// to and writes (seen by strace, not by reading the code), and an opener that never
// returns.

#include "checks.h"
#include "expected.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace e2e {
namespace {

std::vector<ProcessInfo> zombiesOf(pid_t parent)
{
    std::vector<ProcessInfo> zombies;
    for (const ProcessInfo &child : childrenOf(parent))
        if (child.state == 'Z')
            zombies.push_back(child);
    return zombies;
}

TEST(Robustness, ThousandTaskClicksLeaveNoZombieAndNoDescriptor)
{
    LauncherRig rig;
    rig.start();
    const pid_t launcher = rig.launcherPid();
    const Point button = rig.pointOf("sButton1");

    // The first clicks open whatever the first start of a program opens once and for all.
    rig.x().clickRepeatedly(button, 50, 15);
    ASSERT_EQ(rig.waitForRecords(50).size(), 50u) << rig.describe();
    const std::size_t descriptorsBefore = descriptorCount(launcher);

    rig.x().clickRepeatedly(button, 950, 15);
    const std::vector<Record> runs = rig.waitForRecords(1000, 90s);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(rig.records().size(), 1000u);
    std::size_t wrong = 0;
    for (const Record &run : runs)
        wrong += !ran(run, "Zumtrix_like_KAVORIN.exe", rig);
    EXPECT_EQ(wrong, 0u);

    EXPECT_TRUE(zombiesOf(launcher).empty());
    // Not even a live one: the short-lived middle process is the only child it ever has.
    EXPECT_TRUE(childrenOf(launcher).empty());
    EXPECT_LE(descriptorCount(launcher), descriptorsBefore)
        << "descriptors after 50 clicks: " << descriptorsBefore;
    EXPECT_TRUE(rig.running());
    EXPECT_EQ(rig.printed(), "");
}

TEST(Robustness, HungOpenerNeverFreezesWindow)
{
    LauncherRig rig;
    rig.setMode(rig.bin / "xdg-open", "hang");
    rig.start();
    const pid_t launcher = rig.launcherPid();

    rig.click("sButton4");
    ASSERT_EQ(rig.waitForRecords(1).size(), 1u) << rig.describe();
    // The opener is still running; the very next click must be handled at once.
    rig.click("sButton1");
    ASSERT_EQ(rig.waitForRecords(2, 2s).size(), 2u) << "the click after a hung opener waited\n" << rig.describe();
    rig.click("sButton5");

    const std::vector<Record> records = rig.settledRecords(3);
    ASSERT_EQ(records.size(), 3u) << rig.describe();
    EXPECT_TRUE(opened(records[0], expected::kMakerHome));
    EXPECT_TRUE(ran(records[1], "Zumtrix_like_KAVORIN.exe", rig));
    EXPECT_TRUE(opened(records[2], expected::kProgramPage));
    for (const Record &record : {records[0], records[2]})
        EXPECT_EQ(kill(std::stoi(record.at("pid")), 0), 0) << "the hanging opener should still be there";
    EXPECT_TRUE(childrenOf(launcher).empty()) << "the launcher must not be the openers' parent";

    const std::optional<int> status = rig.closeByButton();
    ASSERT_TRUE(status.has_value()) << "the launcher did not end while its openers hang";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
}

// What strace saw the launcher do: its own process and threads, and the helper processes
// it forks up to the moment they become another program.
struct Trace {
    std::vector<std::string> networkViolations;
    std::vector<std::string> writeViolations;
    std::size_t displayConnections = 0;
};

bool opensForWriting(const std::string &args)
{
    static const std::regex writeFlags(R"(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|O_TMPFILE)");
    return std::regex_search(args, writeFlags);
}

std::string firstPath(const std::string &args)
{
    const std::size_t open = args.find('"');
    const std::size_t close = open == std::string::npos ? open : args.find('"', open + 1);
    return close == std::string::npos ? std::string() : args.substr(open + 1, close - open - 1);
}

Trace readTrace(const fs::path &log, const std::string &display)
{
    Trace trace;
    // "<pid> <call>(<args>) = <result>", or "<pid> <call>(<args> <unfinished ...>"
    static const std::regex callLine(R"(^(\d+)\s+(\w+)\((.*)$)");
    const std::string xSocket = "/tmp/.X11-unix/X" + display.substr(1) + "\"";
    std::set<std::string> becameOtherProgram;
    std::string root;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, callLine))
            continue;
        const std::string pid = match[1], call = match[2], args = match[3];
        if (root.empty())
            root = pid;
        if (becameOtherProgram.count(pid))
            continue;
        if (call == "execve") {
            if (pid != root && line.find(") = 0") != std::string::npos)
                becameOtherProgram.insert(pid);
            continue;
        }

        if (call == "socket" || call == "socketpair") {
            if (!args.starts_with("AF_UNIX"))
                trace.networkViolations.push_back(line);
        } else if (call == "connect") {
            if (args.find("sun_path=@\"" + xSocket) != std::string::npos ||
                args.find("sun_path=\"" + xSocket) != std::string::npos)
                ++trace.displayConnections;
            else
                trace.networkViolations.push_back(line);
        } else if (call == "bind" || call == "listen" || call == "accept" || call == "accept4") {
            trace.networkViolations.push_back(line);
        } else if (call == "sendto" || call == "sendmsg") {
            // Data on a connected socket is fine; an address of its own is a new destination.
            if (args.find("sa_family") != std::string::npos)
                trace.networkViolations.push_back(line);
        } else if (call == "open" || call == "openat" || call == "creat") {
            if ((call == "creat" || opensForWriting(args)) && firstPath(args) != "/dev/null")
                trace.writeViolations.push_back(line);
        } else if (call.starts_with("mkdir") || call.starts_with("rename") || call.starts_with("unlink") ||
                   call.starts_with("link") || call.starts_with("symlink") || call == "truncate" ||
                   call == "rmdir") {
            trace.writeViolations.push_back(line);
        }
    }
    return trace;
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += "\n  " + line;
    return text;
}

// Connects only to its own X display (the session bus is switched off here), opens no
// file for writing (but /dev/null, which a started program gets as its input), and makes,
// renames or removes nothing; its helper processes are watched until they exec.
TEST(Robustness, ConnectsOnlyToDisplayAndWritesNoFile)
{
    LauncherRig rig;
    const fs::path log = rig.root / "strace.log";
    rig.wrapper = {"strace", "-f", "-qq", "-s", "256", "-o", log.string(), "-e",
                   "trace=%network,open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,"
                   "link,linkat,symlink,symlinkat,truncate,rmdir,execve"};
    rig.start();

    rig.chooseByMouse("sComboBox1", 1);
    rig.chooseByMouse("sComboBox2", 0);
    for (const char *control : {"sButton1", "sButton2", "sButton3", "sButton4", "sButton14"})
        rig.click(control);
    rig.clickTab(1);
    rig.click("sLabel15");
    rig.clickTab(2);
    rig.click("sImage1");
    rig.clickTab(3);
    rig.click("sButton15");
    ASSERT_EQ(rig.settledRecords(8).size(), 8u) << rig.describe();
    const std::optional<int> status = rig.closeByButton();
    ASSERT_TRUE(status.has_value());

    const Trace trace = readTrace(log, rig.env.at("DISPLAY"));
    EXPECT_GE(trace.displayConnections, 1u) << "the trace saw no connection at all; is it the launcher's?";
    EXPECT_TRUE(trace.networkViolations.empty()) << joinLines(trace.networkViolations);
    EXPECT_TRUE(trace.writeViolations.empty()) << joinLines(trace.writeViolations);
    EXPECT_TRUE(fs::is_empty(rig.home)) << "something was left in HOME";
    EXPECT_TRUE(fs::is_empty(rig.runtime)) << "something was left in XDG_RUNTIME_DIR";
}

} // namespace
} // namespace e2e
