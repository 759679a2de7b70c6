// The real launcher under load and under watch: a thousand task clicks, what it connects
// to and writes (seen by strace, not by reading the code), and an opener that never
// returns.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace e2e
{
namespace
{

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
    ASSERT_EQ(rig.waitForRecords(1000, 90s * kSlowdown).size(), 1000u) << "clicks were lost";
    const std::vector<Record> runs = rig.settledRecords(1000, kSentinel[0]);
    EXPECT_EQ(runs.size(), 1000u);
    std::size_t wrong = 0;
    for (const Record &run : runs)
        wrong += !ran(run, "Zumtrix_like_KAVORIN.exe", rig);
    EXPECT_EQ(wrong, 0u);

    EXPECT_EQ(zombiesOf(launcher).size(), 0u) << "zombies left under the launcher";
    // Not even a live one: the short-lived middle process is the only child it ever has.
    EXPECT_EQ(childrenOf(launcher).size(), 0u) << "children left under the launcher";
    EXPECT_LE(descriptorCount(launcher), descriptorsBefore)
        << "descriptors after 50 clicks: " << descriptorsBefore;
    EXPECT_TRUE(rig.running());
    EXPECT_EQ(rig.printed(), "");
}

TEST(Robustness, HungOpenerNeverFreezesWindow)
{
    LauncherRig rig;
    setStandInMode(rig.bin / "xdg-open", "hang");
    rig.start();
    const pid_t launcher = rig.launcherPid();

    rig.click("sButton4");
    ASSERT_EQ(rig.waitForRecords(1).size(), 1u) << rig.describe();
    // The opener is still running; the very next click must be handled at once.
    rig.click("sButton1");
    ASSERT_EQ(rig.waitForRecords(2).size(), 2u) << "the click after a hung opener waited\n" << rig.describe();
    rig.click("sButton5");

    const std::vector<Record> records = rig.settledRecords(3, kSentinel[0]);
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

// One system call as strace -f writes it, put together again where another process's
// line came in between ("<unfinished ...>" and "<... call resumed>").
struct Call {
    std::string pid, name, args, result;
    bool succeeded() const { return !result.starts_with("-1") && !result.starts_with("?"); }
    std::string line() const { return pid + " " + name + "(" + args + ") = " + result; }
};

std::vector<Call> readCalls(const fs::path &log)
{
    static const std::regex whole(R"(^(\d+)\s+(\w+)\((.*)\) += (.*)$)");
    static const std::regex unfinished(R"(^(\d+)\s+(\w+)\((.*) <unfinished \.\.\.>$)");
    static const std::regex resumed(R"(^(\d+)\s+<\.\.\. (\w+) resumed>(.*)\) += (.*)$)");
    std::vector<Call> calls;
    std::map<std::string, Call> pending;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, unfinished)) {
            pending[m[1]] = Call{m[1], m[2], m[3], {}};
        } else if (std::regex_match(line, m, resumed)) {
            Call call = pending.count(m[1]) ? pending[m[1]] : Call{m[1], m[2], {}, {}};
            pending.erase(m[1]);
            call.args += m[3];
            call.result = m[4];
            calls.push_back(call);
        } else if (std::regex_match(line, m, whole)) {
            calls.push_back(Call{m[1], m[2], m[3], m[4]});
        }
    }
    return calls;
}

Trace readTrace(const fs::path &log, const std::string &display)
{
    Trace trace;
    const std::string xSocket = "/tmp/.X11-unix/X" + display.substr(1) + "\"";
    std::set<std::string> becameOtherProgram;
    std::string root;
    for (const Call &call : readCalls(log)) {
        if (root.empty())
            root = call.pid;
        if (becameOtherProgram.count(call.pid))
            continue;
        const std::string &name = call.name, &args = call.args;
        if (name == "execve") {
            if (call.pid != root && call.succeeded())
                becameOtherProgram.insert(call.pid);
        } else if (name == "socket" || name == "socketpair") {
            if (!args.starts_with("AF_UNIX"))
                trace.networkViolations.push_back(call.line());
        } else if (name == "connect") {
            if (args.find("sun_path=@\"" + xSocket) != std::string::npos ||
                args.find("sun_path=\"" + xSocket) != std::string::npos)
                ++trace.displayConnections;
            else
                trace.networkViolations.push_back(call.line());
        } else if (name == "bind" || name == "listen" || name == "accept" || name == "accept4") {
            trace.networkViolations.push_back(call.line());
        } else if (name == "sendto" || name == "sendmsg") {
            // Data on a connected socket is fine; an address of its own is a new destination.
            if (args.find("sa_family") != std::string::npos)
                trace.networkViolations.push_back(call.line());
        } else if (!call.succeeded()) {
            // A write that the system refused wrote nothing (Qt's mkdir of an existing
            // XDG_RUNTIME_DIR, for one).
        } else if (name == "open" || name == "openat" || name == "creat") {
            if ((name == "creat" || opensForWriting(args)) && firstPath(args) != "/dev/null")
                trace.writeViolations.push_back(call.line());
        } else if (name.starts_with("mkdir") || name.starts_with("rename") || name.starts_with("unlink") ||
                   name.starts_with("link") || name.starts_with("symlink") || name == "truncate" ||
                   name == "rmdir") {
            trace.writeViolations.push_back(call.line());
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
    // Some containers forbid ptrace; then there is nothing to watch with.
    const Finished probe =
        run({"strace", "-f", "-qq", "-o", "/dev/null", "true"}, {{"PATH", "/usr/bin:/bin"}});
    if (!probe.ok())
        GTEST_SKIP() << "strace cannot trace here: " << probe.err;

    LauncherRig rig;
    const fs::path log = rig.root / "strace.log";
    rig.wrapper = {"strace",
                   "-f",
                   "-qq",
                   "-s",
                   "256",
                   "-o",
                   log.string(),
                   "-e",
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
    ASSERT_EQ(rig.settledRecords(8, kSentinel[3]).size(), 8u) << rig.describe();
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
