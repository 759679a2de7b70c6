// The real launcher started in spoilt surroundings, one row each. Whatever is wrong
// around it, the window keeps working, shows no message of its own, prints nothing,
// loses no click and leaves nothing behind.

#include "checks.h"
#include "launcher_rig.h"
#include "testing/long_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the tables below print as their names

// What a click on "Лайки" leads to in the row's surroundings.
enum class Task { Runs, GoesToOpener, Nothing };

struct SurroundingsCase {
    const char *name;
    void (*spoil)(LauncherRig &);
    Task task;
    bool opener;                 // xdg-open is there for the links
    const char *likes = nullptr; // the name "Лайки" finds its program by, if the row changed it
};

const std::string kLikes = "Zumtrix_like_KAVORIN.exe";

void setAllModes(LauncherRig &rig, const std::string &mode)
{
    for (const std::string &name : expected::siblingFileNames())
        setStandInMode(rig.kavorin / name, mode);
}

// A folder copied from Windows in another case: Windows finds the programs all the same.
void lowerCaseKavorin(LauncherRig &rig)
{
    const fs::path lower = rig.work / "kavorin";
    fs::rename(rig.kavorin, lower);
    for (const std::string &name : expected::siblingFileNames()) {
        std::string small = name;
        std::transform(small.begin(), small.end(), small.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        fs::rename(lower / name, lower / small);
    }
    rig.kavorin = lower;
}

// A current folder whose path is longer than the system takes in one piece (PATH_MAX).
void deepCurrentFolder(LauncherRig &rig)
{
    const fs::path deep = makeDeepFolder(rig.work, 4200);
    moveFile(rig.kavorin, deep / "KAVORIN");
    rig.work = deep;
    rig.kavorin = deep / "KAVORIN";
}

// A socket file that no one listens on any more, owned by us.
void leaveSocket(const fs::path &path)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    ASSERT_LT(name.size(), sizeof(address.sun_path));
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0) << name;
    close(listener);
}

// How far a bus that hangs goes with each connection before it falls silent.
enum class Hangs {
    BeforeAccepting, // never takes a connection
    AtOnce,          // takes it and never says a word
    AfterSigningIn,  // lets the client sign in, then never answers its first call (Hello)
};

// Answers the lines a client signs in with (each AUTH: accepted; NEGOTIATE_UNIX_FD:
// agreed) until its BEGIN, then holds the connection open in silence.
void signInAndHang(int connection)
{
    std::string line;
    char byte = 0;
    while (recv(connection, &byte, 1, 0) == 1) {
        if (byte == '\0')
            continue;
        line += byte;
        if (!line.ends_with("\r\n"))
            continue;
        std::string answer;
        if (line.starts_with("AUTH"))
            answer = "OK 0123456789abcdef0123456789abcdef\r\n";
        else if (line.starts_with("NEGOTIATE_UNIX_FD"))
            answer = "AGREE_UNIX_FD\r\n";
        else if (line.starts_with("BEGIN"))
            break;
        else
            answer = "ERROR\r\n";
        send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
        line.clear();
    }
    // Held open until the case's process ends.
}

// A bus that is there and hangs, as `hangs` says: it listens at `path` (or, where empty,
// on a TCP port of the loopback that the system picks). Its address.
std::string silentBus(const fs::path &path, Hangs hangs)
{
    int listener = -1;
    std::string address;
    if (!path.empty()) {
        listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        const std::string name = path.string();
        std::copy(name.begin(), name.end(), where.sun_path);
        if (bind(listener, reinterpret_cast<const sockaddr *>(&where), sizeof where) != 0)
            throw std::runtime_error("cannot bind " + name);
        address = "unix:path=" + name;
    } else {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof where;
        if (bind(listener, reinterpret_cast<const sockaddr *>(&where), size) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr *>(&where), &size) != 0)
            throw std::runtime_error("cannot bind a loopback port");
        address = "tcp:host=127.0.0.1,port=" + std::to_string(ntohs(where.sin_port));
    }
    listen(listener, 64);
    if (hangs != Hangs::BeforeAccepting)
        std::thread([listener, hangs] {
            for (int connection; (connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
                if (hangs == Hangs::AfterSigningIn)
                    std::thread(signInAndHang, connection).detach();
        }).detach();
    return address;
}

// XDG_RUNTIME_DIR set to `name` in the current folder (where it would show up, made or
// changed), made by `make` there first unless null.
void runtimeFolder(LauncherRig &rig, const std::string &name, void (*make)(const fs::path &))
{
    if (make)
        make(rig.work / name);
    rig.env["XDG_RUNTIME_DIR"] = name.front() == '.' ? name : (rig.work / name).string();
}

void folderWithMode(const fs::path &path, fs::perms mode)
{
    fs::create_directory(path);
    fs::permissions(path, mode);
}

const char kLiberationFolder[] = "/usr/share/fonts/truetype/liberation";

// Hiding a folder takes a mount namespace of our own with "/" made private, which root
// has on a machine but not inside a chroot, whose "/" is no mount point.
bool foldersCanBeHidden()
{
    static const bool can = run({HIDE_FOLDERS_PATH, kLiberationFolder, "--", "/bin/true"}, {}).ok();
    return can;
}

// As on a machine without fonts-liberation: the window's own font set cannot be made, and
// the system's configuration, here one that knows only the DejaVu faces, takes over.
void onlyDejaVuFonts(LauncherRig &rig)
{
    // No <cachedir>: fontconfig then has nowhere to write a cache, and must not try.
    const fs::path config = rig.root / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                             "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir></fontconfig>\n";
    rig.env["FONTCONFIG_FILE"] = config.string();
    rig.hiddenFolders = {kLiberationFolder};
}

const SurroundingsCase kCases[] = {
    {"no_KAVORIN_folder", [](LauncherRig &rig) { fs::remove_all(rig.kavorin); }, Task::Nothing, true},
    {"KAVORIN_is_a_file",
     [](LauncherRig &rig) {
         fs::remove_all(rig.kavorin);
         std::ofstream(rig.kavorin) << "not a folder\n";
     },
     Task::Nothing, true},
    // A file that cannot run is the desktop's business: it goes to the opener, by full path.
    {"program_not_executable",
     [](LauncherRig &rig) {
         for (const std::string &name : expected::siblingFileNames())
             fs::permissions(rig.kavorin / name, fs::perms(0644));
     },
     Task::GoesToOpener, true},
    {"program_exits_at_once", [](LauncherRig &rig) { setAllModes(rig, "exit"); }, Task::Runs, true},
    {"program_crashes", [](LauncherRig &rig) { setAllModes(rig, "crash"); }, Task::Runs, true},
    {"no_xdg_open_on_PATH", [](LauncherRig &rig) { fs::remove(rig.bin / "xdg-open"); }, Task::Runs, false},
    {"read_only_current_directory",
     [](LauncherRig &rig) {
         rig.runUnprivileged();
         fs::permissions(rig.kavorin, fs::perms(0555));
         fs::permissions(rig.work, fs::perms(0555));
     },
     Task::Runs, true},
    {"no_Times_New_Roman_nor_Liberation_Serif", onlyDejaVuFonts, Task::Runs, true},
    // Started programs write to /dev/null, never to the launcher's output, which they could
    // fill or hold open after it ends.
    {"programs_and_opener_print_much",
     [](LauncherRig &rig) {
         setAllModes(rig, "print");
         setStandInMode(rig.bin / "xdg-open", "print");
     },
     Task::Runs, true},
    {"current_folder_deeper_than_PATH_MAX", deepCurrentFolder, Task::Runs, true},
    {"KAVORIN_folder_in_lower_case", lowerCaseKavorin, Task::Runs, true, "zumtrix_like_kavorin.exe"},
    // No session bus: D-Bus would start one of its own (dbus-launch, dbus-daemon and a
    // socket in /tmp) for Qt, which would outlive the launcher.
    {"no_session_bus", [](LauncherRig &rig) { rig.env.erase("DBUS_SESSION_BUS_ADDRESS"); }, Task::Runs, true},
    {"session_bus_address_empty", [](LauncherRig &rig) { rig.env["DBUS_SESSION_BUS_ADDRESS"] = ""; },
     Task::Runs, true},
    // Addresses that tell D-Bus to start a bus, or a program to talk to, of its own.
    {"session_bus_address_autolaunch",
     [](LauncherRig &rig) { rig.env["DBUS_SESSION_BUS_ADDRESS"] = "autolaunch:"; }, Task::Runs, true},
    {"session_bus_address_list_ending_in_autolaunch",
     [](LauncherRig &rig) {
         rig.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (rig.root / "no_bus").string() + ";autolaunch:";
     },
     Task::Runs, true},
    {"session_bus_address_runs_a_program",
     [](LauncherRig &rig) {
         installStandIn(rig.bin / "bus-program");
         rig.env["DBUS_SESSION_BUS_ADDRESS"] = "unixexec:path=" + (rig.bin / "bus-program").string();
     },
     Task::Runs, true},
    // Where D-Bus would not take $XDG_RUNTIME_DIR/bus for the user's bus, it starts one.
    {"file_at_XDG_RUNTIME_DIR_bus",
     [](LauncherRig &rig) {
         rig.env.erase("DBUS_SESSION_BUS_ADDRESS");
         std::ofstream(rig.runtime / "bus") << "not a socket\n";
     },
     Task::Runs, true},
    {"bus_socket_of_another_user_at_XDG_RUNTIME_DIR_bus",
     [](LauncherRig &rig) {
         rig.runUnprivileged();
         rig.env.erase("DBUS_SESSION_BUS_ADDRESS");
         leaveSocket(rig.runtime / "bus");
     },
     Task::Runs, true},
    // A bus that takes the connection and never answers, named by the address or found
    // as the user's, or one that never even takes it: the window shows without a bus.
    {"session_bus_that_never_answers",
     [](LauncherRig &rig) {
         rig.env["DBUS_SESSION_BUS_ADDRESS"] = silentBus(rig.root / "silent_bus", Hangs::AtOnce);
     },
     Task::Runs, true},
    {"session_bus_that_never_accepts",
     [](LauncherRig &rig) {
         rig.env["DBUS_SESSION_BUS_ADDRESS"] = silentBus(rig.root / "silent_bus", Hangs::BeforeAccepting);
     },
     Task::Runs, true},
    {"session_bus_at_XDG_RUNTIME_DIR_bus_that_never_answers",
     [](LauncherRig &rig) {
         rig.env.erase("DBUS_SESSION_BUS_ADDRESS");
         silentBus(rig.runtime / "bus", Hangs::AtOnce);
     },
     Task::Runs, true},
    // One that lets a client sign in and never answers its first call: D-Bus waits 25 s
    // for that answer, and so would the window.
    {"session_bus_that_never_answers_hello",
     [](LauncherRig &rig) {
         rig.windowBound = 15s * kSlowdown;
         rig.env["DBUS_SESSION_BUS_ADDRESS"] = silentBus(rig.root / "silent_bus", Hangs::AfterSigningIn);
     },
     Task::Runs, true},
    // An accessibility bus named by AT_SPI_BUS_ADDRESS that takes the connection and never
    // answers: Qt would wait for it as the window shows.
    {"accessibility_bus_that_never_answers",
     [](LauncherRig &rig) {
         rig.env["AT_SPI_BUS_ADDRESS"] = silentBus(rig.root / "silent_a11y_bus", Hangs::AtOnce);
     },
     Task::Runs, true},
    {"tcp_session_bus_that_never_answers",
     [](LauncherRig &rig) { rig.env["DBUS_SESSION_BUS_ADDRESS"] = silentBus({}, Hangs::AtOnce); }, Task::Runs,
     true},
    // A runtime folder that Qt would not take as it is: it would make its own instead (in
    // /tmp, or the one named) or change its permissions, and say so in English.
    {"XDG_RUNTIME_DIR_a_file",
     [](LauncherRig &rig) {
         runtimeFolder(rig, "runtime", [](const fs::path &at) { std::ofstream(at) << "not a folder\n"; });
     },
     Task::Runs, true},
    {"XDG_RUNTIME_DIR_a_fifo",
     [](LauncherRig &rig) {
         runtimeFolder(rig, "runtime", [](const fs::path &at) { mkfifo(at.c_str(), 0600); });
     },
     Task::Runs, true},
    {"XDG_RUNTIME_DIR_a_link_to_the_runtime_folder",
     [](LauncherRig &rig) {
         fs::create_directory_symlink(rig.runtime, rig.work / "runtime");
         rig.env["XDG_RUNTIME_DIR"] = (rig.work / "runtime").string();
     },
     Task::Runs, true},
    {"XDG_RUNTIME_DIR_open_to_all",
     [](LauncherRig &rig) {
         runtimeFolder(rig, "runtime", [](const fs::path &at) { folderWithMode(at, fs::perms(0777)); });
     },
     Task::Runs, true},
    {"XDG_RUNTIME_DIR_readable_by_all",
     [](LauncherRig &rig) {
         runtimeFolder(rig, "runtime", [](const fs::path &at) { folderWithMode(at, fs::perms(0755)); });
     },
     Task::Runs, true},
    {"XDG_RUNTIME_DIR_of_another_user",
     [](LauncherRig &rig) {
         rig.runUnprivileged();
         runtimeFolder(rig, "runtime", [](const fs::path &at) { folderWithMode(at, fs::perms(0700)); });
     },
     Task::Runs, true},
    {"XDG_RUNTIME_DIR_with_a_missing_parent",
     [](LauncherRig &rig) { runtimeFolder(rig, "gone/runtime", nullptr); }, Task::Runs, true},
    {"XDG_RUNTIME_DIR_a_relative_path", [](LauncherRig &rig) { runtimeFolder(rig, "./runtime", nullptr); },
     Task::Runs, true},
    // Programs started with the launcher's own start-up notification or activation token
    // would each claim the launcher's start, which it has used up as its window showed.
    {"started_with_a_start_up_notification_and_an_activation_token",
     [](LauncherRig &rig) {
         rig.env["DESKTOP_STARTUP_ID"] = "kavorin-zumtrix-1_TIME4242";
         rig.env["XDG_ACTIVATION_TOKEN"] = "kavorin-zumtrix-token-4242";
     },
     Task::Runs, true},
};

// Every file under a folder with its kind, size and permissions.
std::map<std::string, std::string> snapshot(const fs::path &folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {
        };
        lstat(it->path().c_str(), &info);
        entries[fs::relative(it->path(), folder).string()] =
            std::to_string(info.st_mode) + " " + std::to_string(S_ISREG(info.st_mode) ? info.st_size : 0);
    }
    return entries;
}

std::vector<std::string> summarise(const std::vector<Record> &records)
{
    std::vector<std::string> lines;
    for (const Record &record : records)
        lines.push_back(record.at("name") == "xdg-open" ? "open " + record.at("arg1")
                                                        : "run " + record.at("name"));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What the launcher and its programs left in their own /tmp, the folders of the real one
// that they see through aside.
std::map<std::string, std::string> leftInTmp(const LauncherRig &rig)
{
    std::map<std::string, std::string> left = snapshot(rig.tmp);
    // The folders made to see the kept paths through, and those above them.
    for (const fs::path &kept : rig.keptInTmp())
        for (fs::path made = kept.lexically_relative("/tmp"); !made.empty(); made = made.parent_path())
            left.erase(made.string());
    return left;
}

// Children of ours still alive, the X server aside; ended ones are reaped on the way.
std::vector<ProcessInfo> liveStrays(pid_t server)
{
    std::vector<ProcessInfo> live;
    for (const ProcessInfo &child : childrenOf(getpid())) {
        if (child.pid == server)
            continue;
        if (child.state == 'Z')
            waitpid(child.pid, nullptr, 0);
        else
            live.push_back(child);
    }
    return live;
}

class Surroundings : public ::testing::TestWithParam<SurroundingsCase>
{
};

TEST_P(Surroundings, WindowKeepsWorkingQuietlyAndLeavesNothing)
{
    const SurroundingsCase &c = GetParam();
    LauncherRig rig;
    c.spoil(rig);
    if (!rig.hiddenFolders.empty() && !foldersCanBeHidden())
        GTEST_SKIP() << "folders cannot be hidden here (no private mount namespace)";
    // The shared /tmp tells nothing: any process of the machine writes there. Where the
    // launcher cannot have one of its own, what it leaves there goes unchecked.
    rig.privateTmp = !rig.user && foldersCanBeHidden();
    const auto workBefore = snapshot(rig.work);
    const auto runtimeBefore = snapshot(rig.runtime);
    rig.start();
    const std::vector<std::string> windows = rig.windowsOnScreen();
    ASSERT_EQ(windows.size(), 1u);

    rig.click("sButton1");
    rig.click("sButton1");
    rig.click("sButton4");
    moveMouseAway(rig);
    const Image home = rig.x().captureSettled(rig.clientRect());
    rig.click("sButton6");
    moveMouseAway(rig);
    const Image after = rig.x().captureWhen(rig.clientRect(),
                                            [&](const Image &now) { return now.differenceFrom(home) > 0.1; });
    rig.x().savePng(rig.clientRect(), artifactsDir() / ("surroundings_" + std::string(c.name) + ".png"));
    EXPECT_GT(after.differenceFrom(home), 0.1) << "\"Получить\" did not change the page";
    rig.click("sLabel15");

    const std::string likes = c.likes ? c.likes : kLikes;
    std::vector<std::string> expected;
    for (int click = 0; click < 2; ++click) {
        if (c.task == Task::Runs)
            expected.push_back("run " + likes);
        else if (c.task == Task::GoesToOpener && c.opener)
            expected.push_back("open " + fs::weakly_canonical(rig.kavorin / likes).string());
    }
    if (c.opener) {
        expected.push_back("open " + std::string(expected::kMakerHome));
        expected.push_back("open " + std::string(expected::kAuthorProfile));
    }
    std::sort(expected.begin(), expected.end());
    // The last click, its record awaited: a link of the PRO page, or where there is no opener
    // for links, "Лайки" again.
    std::vector<Record> records;
    if (c.opener) {
        records = rig.settledRecords(expected.size(), kSentinel[1]);
    } else {
        ASSERT_EQ(c.task, Task::Runs) << "a row with nothing to wait for";
        rig.clickTab(0);
        records = rig.settledRecords(expected.size(), "sButton1");
    }
    EXPECT_EQ(summarise(records), expected) << rig.describe();
    for (const Record &record : records) {
        if (record.at("name") != "xdg-open") {
            EXPECT_TRUE(ran(record, likes, rig));
        } else {
            EXPECT_EQ(environmentChanges(environmentOf(record), programEnvironment(rig)), "")
                << "the opener's environment";
        }
        if (rig.user) {
            EXPECT_EQ(record.at("cwd_writable"), "0") << "the folder was meant to be read-only";
        }
    }

    EXPECT_EQ(rig.windowsOnScreen(), windows) << "a window of its own appeared";
    // Readable, too: no text of the window comes out as the boxes of missing glyphs.
    std::string boxes;
    for (const auto &[control, count] : rig.map().missingGlyphs)
        if (count > 0)
            boxes += " " + control + " (" + std::to_string(count) + ")";
    EXPECT_EQ(boxes, "") << "characters drawn as boxes";
    const std::optional<int> status = rig.closeByButton();
    ASSERT_TRUE(status.has_value()) << "the close button did not end the launcher";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
    EXPECT_EQ(rig.printed(), "");

    const pid_t server = [&] {
        // Whatever of ours is left is the X server, and whatever the launcher started.
        for (const ProcessInfo &child : childrenOf(getpid()))
            if (child.name == "Xvfb")
                return child.pid;
        return pid_t(0);
    }();
    EXPECT_TRUE(waitUntil(5s * kSlowdown, [&] { return liveStrays(server).empty(); }))
        << "a started program is still running";
    EXPECT_EQ(snapshot(rig.work), workBefore) << "the current directory changed (a core file?)";
    // Compared as listings, so that a failure names what was left there.
    const std::map<std::string, std::string> nothing;
    EXPECT_EQ(snapshot(rig.home), nothing) << "written into the home folder";
    EXPECT_EQ(snapshot(rig.runtime), runtimeBefore) << "written into the runtime folder";
    if (rig.privateTmp) {
        EXPECT_EQ(leftInTmp(rig), nothing) << "left in /tmp (a bus socket?)";
    }
}

INSTANTIATE_TEST_SUITE_P(RealWindow, Surroundings, ::testing::ValuesIn(kCases), RowName());

// Started without some of its standard descriptors (`2>&-`, as some desktop launchers
// and service managers start programs), with its output in a pipe that nobody reads, and
// in surroundings that make Qt warn at start (a style that is not there, with control
// characters in its name; no XDG_RUNTIME_DIR): the window shows and works all the same.
// Were the X connection to take the number of standard error, that warning would break
// the X protocol; written as it stands, it would act on the terminal; written into a
// pipe whose reader is gone, it would end the launcher (SIGPIPE); into a full one, it
// would never return.
enum class Output {
    Files,
    PipeNobodyReads, // `Project2 2>&1 | true`
    FullPipe,        // a reader that has stopped reading
    Terminal,        // a terminal's, which the case reads at the end
};

struct ClosedCase {
    const char *name;
    std::vector<int> closed;
    Output output = Output::Files;
    bool unprivileged = false;
    const char *platforms = "xcb"; // QT_QPA_PLATFORM, tried in order
    Environment env = {};          // more of the launcher's environment
};

const ClosedCase kClosedCases[] = {
    {"none", {}},
    {"stdin", {STDIN_FILENO}},
    {"stdout", {STDOUT_FILENO}},
    {"stderr", {STDERR_FILENO}},
    {"stdin_and_stdout", {STDIN_FILENO, STDOUT_FILENO}},
    {"stdin_and_stderr", {STDIN_FILENO, STDERR_FILENO}},
    {"stdout_and_stderr", {STDOUT_FILENO, STDERR_FILENO}},
    {"all_three", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
    {"output_into_a_pipe_nobody_reads", {}, Output::PipeNobodyReads},
    {"output_into_a_full_pipe", {}, Output::FullPipe},
    // Libraries that write for themselves, not through Qt: GTK's theme on a GTK desktop
    // warns of a module that is not there, GLib's log writes its debug lines to standard
    // output. (GTK's accessibility bridge is left out: it leaves two strings to the end,
    // which the sanitizer build would take for a leak.)
    {"output_into_a_full_pipe_gtk_module_missing",
     {},
     Output::FullPipe,
     false,
     "xcb",
     {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"GTK_MODULES", "no-such-module"}, {"NO_AT_BRIDGE", "1"}}},
    // On a terminal, their lines come one each, with control characters escaped as ours.
    {"output_to_a_terminal_gtk_module_missing",
     {},
     Output::Terminal,
     false,
     "xcb",
     {{"XDG_CURRENT_DESKTOP", "GNOME"},
      {"GTK_MODULES", "no-such-\x1b[2J-module"},
      {"G_MESSAGES_DEBUG", "all"},
      {"NO_AT_BRIDGE", "1"}}},
    {"output_into_a_full_pipe_glib_debug_log",
     {},
     Output::FullPipe,
     false,
     "xcb",
     {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"G_MESSAGES_DEBUG", "all"}, {"NO_AT_BRIDGE", "1"}}},
    // Qt's own fallback for the runtime folder is one of the user's own in /tmp.
    {"unprivileged", {}, Output::Files, true},
    {"platform_list_with_control_characters", {}, Output::Files, false, "\x1b[2J;xcb"},
    // Empty is as good as unset to Qt, which then makes a runtime folder of its own.
    {"runtime_folder_set_but_empty", {}, Output::Files, false, "xcb", {{"XDG_RUNTIME_DIR", ""}}},
};

class ClosedDescriptors : public ::testing::TestWithParam<ClosedCase>
{
};

// The launcher's output pipe, both ends closed with the case.
struct OutputPipe {
    int ends[2] = {-1, -1};
    OutputPipe() = default;
    OutputPipe(const OutputPipe &) = delete;
    OutputPipe &operator=(const OutputPipe &) = delete;
    ~OutputPipe()
    {
        for (const int end : ends)
            if (end >= 0)
                close(end);
    }
};

// The bytes of `text` that would act on a terminal: every control character but the
// line ends.
std::string controlCharacters(const std::string &text)
{
    std::string found;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f')
            found += std::to_string(static_cast<unsigned char>(c)) + " ";
    return found;
}

TEST_P(ClosedDescriptors, WindowShowsAndWorks)
{
    const ClosedCase &c = GetParam();
    LauncherRig rig;
    rig.env.erase("XDG_RUNTIME_DIR");
    rig.env["QT_STYLE_OVERRIDE"] = "\x1b]0;pwned\x07";
    rig.env["QT_QPA_PLATFORM"] = c.platforms;
    for (const auto &[name, value] : c.env)
        rig.env[name] = value;
    // Qt's folders in /tmp go here, where the case can see them.
    const fs::path temp = rig.root / "tmp";
    fs::create_directory(temp);
    fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit);
    rig.env["TMPDIR"] = temp.string();
    if (c.unprivileged)
        rig.runUnprivileged();
    rig.closedStandard = c.closed;
    OutputPipe pipe;
    if (c.output == Output::Terminal) {
        ASSERT_EQ(openpty(&pipe.ends[0], &pipe.ends[1], nullptr, nullptr, nullptr), 0);
        fcntl(pipe.ends[0], F_SETFL, O_NONBLOCK);
        rig.outputDescriptor = pipe.ends[1];
    } else if (c.output != Output::Files) {
        ASSERT_EQ(pipe2(pipe.ends, O_CLOEXEC), 0);
        if (c.output == Output::PipeNobodyReads) {
            close(std::exchange(pipe.ends[0], -1));
        } else {
            // Filled without waiting, then made blocking again: the flag is shared with
            // the launcher's copy of the descriptor.
            fcntl(pipe.ends[1], F_SETFL, O_NONBLOCK);
            const std::string block(4096, 'x');
            while (write(pipe.ends[1], block.data(), block.size()) > 0) {
            }
            fcntl(pipe.ends[1], F_SETFL, 0);
        }
        rig.outputDescriptor = pipe.ends[1];
    }

    rig.start();
    ASSERT_EQ(rig.windowsOnScreen().size(), 1u);
    rig.click("sButton1");
    const std::vector<Record> records = rig.settledRecords(1, kSentinel[0]);
    ASSERT_EQ(records.size(), 1u) << rig.describe();
    EXPECT_TRUE(ran(records[0], kLikes, rig));
    const std::optional<int> status = rig.closeByButton();
    ASSERT_TRUE(status.has_value()) << "the close button did not end the launcher";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
    // Where standard error is a file, Qt's warning is there, escaped: the surroundings do
    // make it warn, and nothing of it acts on the terminal.
    const bool errorsToFile = std::find(c.closed.begin(), c.closed.end(), STDERR_FILENO) == c.closed.end() &&
                              c.output == Output::Files;
    if (errorsToFile) {
        EXPECT_NE(rig.printed().find("'\\x1b]0;pwned\\x07'"), std::string::npos) << rig.printed();
        EXPECT_EQ(controlCharacters(rig.printed()), "") << rig.printed();
    }
    if (c.output == Output::Terminal) {
        std::string shown;
        char buffer[4096];
        for (ssize_t got = 0; (got = read(pipe.ends[0], buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<std::size_t>(got));
        // The terminal ends each line with "\r\n" itself.
        std::erase(shown, '\r');
        EXPECT_NE(shown.find("'\\x1b]0;pwned\\x07'"), std::string::npos) << shown;
        // GLib's own line, written past Qt; GLib escapes the character itself.
        EXPECT_NE(shown.find("Failed to load module \"no-such-\\u001b[2J-module\"\n"), std::string::npos)
            << shown;
        EXPECT_EQ(controlCharacters(shown), "") << shown;
    }
    EXPECT_EQ(snapshot(temp), (std::map<std::string, std::string>{})) << "written into TMPDIR";
}

INSTANTIATE_TEST_SUITE_P(RealWindow, ClosedDescriptors, ::testing::ValuesIn(kClosedCases), RowName());

// No window system to show the window on, or none any more: one line that names the
// display, status 1, and no abort (no core left in the current directory).
struct NoDisplayCase {
    const char *name;
    void (*spoil)(Environment &);
    const char *line; // after "Project2: "; {display} stands for DISPLAY as set
    // Where set, the window shows first, and this takes the display from under it.
    void (*lose)(LauncherRig &) = nullptr;
    std::optional<unsigned> openFiles = std::nullopt; // ulimit -n
    // Where set, the X server seems to go away once this many of its packets have reached
    // the launcher (XRelay): within the first milliseconds, at a point of the case's choosing.
    int xPacketsBeforeGone = 0;
};

// A display number no server of this machine answers on.
std::string displayWithNoServer()
{
    for (int number = 4000;; ++number) {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

void noChange(Environment &) {}

// The fewest descriptors the launcher asks for before it starts.
constexpr int kDescriptorsNeeded = 16;

const NoDisplayCase kNoDisplayCases[] = {
    {"DISPLAY_unset", [](Environment &env) { env.erase("DISPLAY"); },
     "не задан дисплей X (переменная DISPLAY пуста), окно показать негде"},
    {"DISPLAY_unset_and_no_platform_chosen",
     [](Environment &env) {
         env.erase("DISPLAY");
         env.erase("QT_QPA_PLATFORM");
     },
     "не задан дисплей X (переменная DISPLAY пуста), окно показать негде"},
    {"DISPLAY_empty", [](Environment &env) { env["DISPLAY"] = ""; },
     "не задан дисплей X (переменная DISPLAY пуста), окно показать негде"},
    {"DISPLAY_with_no_server", [](Environment &env) { env["DISPLAY"] = displayWithNoServer(); },
     "нет связи с дисплеем X \"{display}\", окно показать негде"},
    // Were it printed raw, the terminal would turn red, clear itself and break the line.
    {"DISPLAY_with_control_characters", [](Environment &env) { env["DISPLAY"] = ":\x1b[31m\x1b[2J\t0\n\\"; },
     "нет связи с дисплеем X \":\\x1b[31m\\x1b[2J\\t0\\n\\\\\", окно показать негде"},
    {"X_server_ends_while_the_window_shows", noChange,
     "прервана связь с дисплеем X \"{display}\", окно закрыто", [](LauncherRig &rig) { rig.endXServer(); }},
    // Shown at a scale fitted to the screen, where the window was once made a second time.
    {"X_server_ends_while_the_fitted_window_shows", [](Environment &env) { env["QT_SCALE_FACTOR"] = "3"; },
     "прервана связь с дисплеем X \"{display}\", окно закрыто", [](LauncherRig &rig) { rig.endXServer(); }},
    {"killed_off_the_X_server_by_xkill", noChange, "прервана связь с дисплеем X \"{display}\", окно закрыто",
     [](LauncherRig &rig) {
         rig.x().tool({"xkill", "-id", rig.windowId()});
     }},
    // No compositor in the case's own runtime folder, by the name given or Wayland's own.
    {"Wayland_with_no_compositor",
     [](Environment &env) {
         env["QT_QPA_PLATFORM"] = "wayland";
         env["WAYLAND_DISPLAY"] = "no-compositor";
     },
     "нет связи с дисплеем Wayland \"no-compositor\", окно показать негде"},
    {"Wayland_unnamed_with_no_compositor", [](Environment &env) { env["QT_QPA_PLATFORM"] = "wayland"; },
     "нет связи с дисплеем Wayland \"wayland-0\", окно показать негде"},
    // Platforms that come up and then find nothing to show on.
    {"platform_eglfs_without_a_GPU", [](Environment &env) { env["QT_QPA_PLATFORM"] = "eglfs"; },
     "платформа окон \"eglfs\" недоступна, окно показать негде"},
    {"platform_linuxfb_on_a_file_that_is_no_frame_buffer",
     [](Environment &env) { env["QT_QPA_PLATFORM"] = "linuxfb:fb=/dev/null"; },
     "платформа окон \"linuxfb\" недоступна, окно показать негде"},
    // Too few descriptors: Qt took it for a display with no server (4), or GLib aborted (5, 6).
    {"open_files_limit_4", noChange,
     "предел открытых файлов (ulimit -n) 4, окну нужно не меньше {needed}, окно показать негде", nullptr, 4},
    {"open_files_limit_5", noChange,
     "предел открытых файлов (ulimit -n) 5, окну нужно не меньше {needed}, окно показать негде", nullptr, 5},
    {"open_files_limit_6", noChange,
     "предел открытых файлов (ulimit -n) 6, окну нужно не меньше {needed}, окно показать негде", nullptr, 6},
    // The X server gone while Qt opens its display, in the first milliseconds: Xlib's
    // own English line had ended the launcher. (Gone a little later, from the seventh
    // packet on, Qt's X platform crashes on a reply it never had.)
    {"X_gone_after_its_set_up", noChange, "нет связи с дисплеем X \"{display}\", окно показать негде",
     nullptr, std::nullopt, 1},
    {"X_gone_after_2_packets", noChange, "нет связи с дисплеем X \"{display}\", окно показать негде", nullptr,
     std::nullopt, 2},
    {"X_gone_after_5_packets", noChange, "нет связи с дисплеем X \"{display}\", окно показать негде", nullptr,
     std::nullopt, 5},
};

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase>
{
};

TEST_P(NoDisplay, OneLineAndStatusOne)
{
    const NoDisplayCase &c = GetParam();
    LauncherRig rig;
    c.spoil(rig.env);
    const auto workBefore = snapshot(rig.work);
    std::optional<int> status;
    Child launcher;
    if (c.lose) {
        rig.start();
        c.lose(rig);
        status = rig.waitExit();
    } else {
        // Too few descriptors is no missing display: the display is there.
        std::unique_ptr<Xvfb> server;
        std::unique_ptr<XRelay> relay;
        if (c.openFiles || c.xPacketsBeforeGone) {
            server = std::make_unique<Xvfb>(rig.root / "xvfb.log");
            rig.env["DISPLAY"] = server->display();
        }
        if (c.xPacketsBeforeGone) {
            relay = std::make_unique<XRelay>(server->display(), c.xPacketsBeforeGone);
            rig.env["DISPLAY"] = relay->display();
            rig.env["QT_XCB_NO_MITSHM"] = "1";
        }
        SpawnSpec spec;
        spec.argv = {rig.program.string()};
        spec.env = rig.env;
        spec.cwd = rig.work;
        spec.out = rig.root / "launcher.out";
        spec.err = rig.root / "launcher.err";
        spec.openFilesLimit = c.openFiles;
        launcher = Child(spec);
        status = launcher.waitExit(30s * kSlowdown);
    }
    ASSERT_TRUE(status.has_value()) << "still running without a display";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(*status);

    std::string line = std::string("Project2: ") + c.line + "\n";
    if (const std::size_t at = line.find("{display}"); at != std::string::npos)
        line.replace(at, 9, rig.env.at("DISPLAY"));
    if (const std::size_t at = line.find("{needed}"); at != std::string::npos)
        line.replace(at, 8, std::to_string(kDescriptorsNeeded));
    EXPECT_EQ(rig.printed(), line);
    EXPECT_EQ(snapshot(rig.work), workBefore) << "the current directory changed (a core file?)";
}

INSTANTIATE_TEST_SUITE_P(RealWindow, NoDisplay, ::testing::ValuesIn(kNoDisplayCases), RowName());

// The font row is only worth something if those faces are really out of reach, both of
// the system's configuration and of the window's own set, which looks in that folder.
TEST(SurroundingsFixture, FontConfigHasNeitherTimesNorLiberation)
{
    if (!foldersCanBeHidden())
        GTEST_SKIP() << "folders cannot be hidden here (no private mount namespace)";
    LauncherRig rig;
    onlyDejaVuFonts(rig);
    const Finished listed =
        run({HIDE_FOLDERS_PATH, kLiberationFolder, "--", "/bin/ls", "-A", kLiberationFolder}, rig.env);
    ASSERT_TRUE(listed.ok()) << listed.err;
    EXPECT_EQ(listed.out, "");
    for (const char *family : {"Times New Roman", "Liberation Serif"}) {
        const Finished match =
            run({HIDE_FOLDERS_PATH, kLiberationFolder, "--", "/usr/bin/fc-match", "-f", "%{family}", family},
                rig.env);
        ASSERT_TRUE(match.ok()) << match.err;
        EXPECT_EQ(match.out.find("Liberation"), std::string::npos) << family << " -> " << match.out;
        EXPECT_EQ(match.out.find("Times"), std::string::npos) << family << " -> " << match.out;
    }
}

} // namespace
} // namespace e2e
