#include "launcher_rig.h"

#include "testing/long_paths.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e
{

namespace
{

constexpr uid_t kNobody = 65534;

std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

fs::path artifactsDir()
{
    return ARTIFACTS_DIR;
}

std::vector<std::string> namesOf(const std::vector<Record> &records)
{
    std::vector<std::string> names;
    for (const Record &record : records)
        names.push_back(record.count("name") ? record.at("name") : "?");
    return names;
}

// A run killed on its time limit leaves its folder behind; no case lives an hour.
static void removeStaleFolders()
{
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const auto &entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
        if (!entry.path().filename().string().starts_with("launcher-e2e-") || !entry.is_directory(error))
            continue;
        const auto written = entry.last_write_time(error);
        if (!error && now - written > std::chrono::hours(1))
            removeTree(entry.path());
    }
}

LauncherRig::LauncherRig()
{
    removeStaleFolders();
    std::string pattern = (fs::temp_directory_path() / "launcher-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
    work = root / "work";
    kavorin = work / "KAVORIN";
    bin = root / "bin";
    recordsDir = root / "records";
    home = root / "home";
    runtime = root / "runtime";
    tmp = root / "tmp";
    for (const fs::path &folder : {work, kavorin, bin, recordsDir, home, runtime, tmp})
        fs::create_directories(folder);
    fs::permissions(runtime, fs::perms(0700));
    fs::permissions(tmp, fs::perms(01777));
    for (const std::string &name : expected::siblingFileNames())
        installStandIn(kavorin / name);
    installStandIn(bin / "xdg-open");

    // What a desktop session gives a program, and nothing of the test's own environment.
    env = {
        {"PATH", bin.string() + ":/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
        {"LANG", "C.UTF-8"},
        {"QT_QPA_PLATFORM", "xcb"},
        {"STAND_IN_RECORDS", recordsDir.string()},
    };
    // A sanitizer build is configured by the test run; a leak report is still printed output.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            env[name] = value;
}

LauncherRig::~LauncherRig()
{
    launcher_.stop();
    killStrays();
    removeTree(root);
}

void LauncherRig::killStrays()
{
    killOtherChildren(xvfb_ ? xvfb_->pids() : std::vector<pid_t>{});
}

void LauncherRig::runUnprivileged()
{
    if (geteuid() != 0)
        return;
    user = kNobody;
    fs::permissions(root, fs::perms(0755));
    fs::permissions(recordsDir, fs::perms(0777));
    for (const fs::path &own : {home, runtime})
        if (chown(own.c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("chown " + own.string());
}

std::vector<std::string> LauncherRig::hiding(bool ownTmp) const
{
    ownTmp = ownTmp && privateTmp;
    if (hiddenFolders.empty() && !ownTmp)
        return {};
    std::vector<std::string> argv{HIDE_FOLDERS_PATH};
    if (ownTmp) {
        argv.insert(argv.end(), {"--tmp", tmp.string()});
        for (const fs::path &kept : keptInTmp())
            argv.insert(argv.end(), {"--keep", kept.string()});
    }
    argv.insert(argv.end(), hiddenFolders.begin(), hiddenFolders.end());
    argv.push_back("--");
    return argv;
}

std::vector<fs::path> LauncherRig::keptInTmp() const
{
    // The X server's socket, and the rig's folders by the paths the launcher is told. A
    // checkout cloned into /tmp has the program, and the sanitizers' suppressions, there.
    std::vector<fs::path> kept{"/tmp/.X11-unix"};
    for (const fs::path &candidate :
         {root, program.parent_path(), fs::path(LAUNCHER_BUILD_DIR), fs::path(LAUNCHER_SOURCE_DIR)}) {
        const fs::path path = fs::weakly_canonical(candidate);
        const fs::path inTmp = path.lexically_relative("/tmp");
        if (inTmp.empty() || *inTmp.begin() == ".." || inTmp == ".")
            continue;
        // One folder seen through holds all within it.
        const auto within = [](const fs::path &inner, const fs::path &outer) {
            const fs::path rest = inner.lexically_relative(outer);
            return !rest.empty() && *rest.begin() != "..";
        };
        if (std::any_of(kept.begin(), kept.end(), [&](const fs::path &k) { return within(path, k); }))
            continue;
        std::erase_if(kept, [&](const fs::path &k) { return within(k, path); });
        kept.push_back(path);
    }
    return kept;
}

WindowMap LauncherRig::measure() const
{
    Environment offscreen = env;
    offscreen.erase("DISPLAY");
    // The measuring is no part of the case: whatever Qt makes in a TMPDIR of the case's
    // (a runtime folder) is not the launcher's doing.
    offscreen.erase("TMPDIR");
    // The map is in the window's own pixels, whatever the scale: measured at 1, the run
    // neither depends on a scale the launcher refuses nor waits for one it fits.
    for (const char *scale : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"})
        offscreen.erase(scale);
    offscreen["QT_QPA_PLATFORM"] = "offscreen";
    std::vector<std::string> argv = hiding(false);
    argv.push_back(GEOMETRY_PATH);
    const Finished done = run(argv, offscreen, 60s);
    if (!done.ok())
        throw std::runtime_error("control_geometry failed: " + describeStatus(done.status) + "\n" + done.err);

    WindowMap result;
    std::istringstream lines(done.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, name;
        fields >> kind;
        if (kind == "control") {
            Control control;
            fields >> name >> control.page >> control.rect.x >> control.rect.y >> control.rect.width >>
                control.rect.height >> control.click.x >> control.click.y;
            result.controls[name] = control;
        } else if (kind == "tab") {
            Rect tab;
            int index = 0;
            fields >> index >> tab.x >> tab.y >> tab.width >> tab.height;
            result.tabs.push_back(tab);
        } else if (kind == "entry") {
            int index = 0;
            Point centre;
            fields >> name >> index >> centre.x >> centre.y;
            result.entries[name].push_back(centre);
        } else if (kind == "frame") {
            Rect part;
            fields >> name >> part.x >> part.y >> part.width >> part.height;
            result.frame[name] = part;
        } else if (kind == "missing") {
            int count = 0;
            fields >> name >> count;
            result.missingGlyphs[name] = count;
        } else if (kind == "focus") {
            int page = 0, presses = 0;
            fields >> page >> presses >> name;
            std::vector<std::string> &chain = result.focusChain[page];
            chain.resize(std::max<std::size_t>(chain.size(), static_cast<std::size_t>(presses)));
            chain.at(static_cast<std::size_t>(presses) - 1) = name;
        } else if (kind == "form") {
            fields >> result.form.x >> result.form.y >> result.form.width >> result.form.height;
        }
    }
    if (result.controls.empty() || result.tabs.size() != 4)
        throw std::runtime_error("control_geometry printed no usable map:\n" + done.out + done.err);
    return result;
}

void LauncherRig::start()
{
    measureWindow();
    xvfb_ = monitors.empty()
                ? std::make_unique<Xvfb>(root / "xvfb.log", desktop.width, desktop.height, desktop.resizable)
                : std::make_unique<Xvfb>(root / "xorg", monitors, primaryMonitor);
    x_ = std::make_unique<XTools>(xvfb_->display());
    env["DISPLAY"] = xvfb_->display();
    if (splitKeyRepeats) {
        relay_ = std::make_unique<XRelay>(xvfb_->display());
        env["DISPLAY"] = relay_->display();
        // Shared memory would come as a descriptor, which the relay does not pass on.
        env["QT_XCB_NO_MITSHM"] = "1";
    }
    if (!windowManager.empty())
        startWindowManager();
    if (workArea)
        announceWorkArea();
    if (!xResources.empty()) {
        std::ofstream(root / "resources") << xResources;
        x_->tool({"xrdb", "-merge", (root / "resources").string()});
    }
    if (beforeLauncher)
        beforeLauncher(xvfb_->display());
    startLauncher();

    // The server is ours alone: the first window that shows is the launcher's. (Wine
    // keeps a few windows of one pixel mapped beside it; they are not.)
    waitUntil(windowBound, [&] {
        for (const std::string &id : x_->viewableTopLevels()) {
            Rect rect;
            try {
                rect = x_->windowRect(id);
            } catch (const std::runtime_error &) {
                continue; // gone again meanwhile
            }
            if (rect.width > 1 && rect.height > 1) {
                windowId_ = id;
                windowRect_ = rect;
                return true;
            }
        }
        return !launcher_.running();
    });
    if (windowId_.empty())
        throw std::runtime_error("the launcher showed no window\n" + describe());
    if (windowManager.empty()) {
        // There is no window manager here to give the new window the focus; do what it would.
        x_->tool({"xdotool", "windowfocus", "--sync", windowId_});
    } else {
        // What shows is the manager's frame; the launcher's window is inside it.
        const pid_t pid = launcherPid();
        waitUntil(10s * kSlowdown, [&] {
            const Finished found = run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                                       {{"DISPLAY", xvfb_->display()}});
            windowId_ = found.ok() ? found.out.substr(0, found.out.find('\n')) : std::string();
            return !windowId_.empty();
        });
        if (windowId_.empty())
            throw std::runtime_error("the window manager's frame holds no window of the launcher\n" +
                                     describe());
        x_->tool({"xdotool", "windowactivate", "--sync", windowId_});
        windowRect_ = x_->windowRect(windowId_);
    }
    // Painted once: the first capture that stays the same.
    x_->captureSettled(windowRect_);
}

void LauncherRig::startLauncher()
{
    fs::path toRun = program;
    if (user) {
        // Our build folder need not be readable by nobody.
        fs::copy_file(program, root / "Project2");
        fs::permissions(root / "Project2", fs::perms(0755));
        toRun = root / "Project2";
    }
    SpawnSpec spec;
    spec.argv = wrapper;
    const std::vector<std::string> hider = hiding(true);
    spec.argv.insert(spec.argv.end(), hider.begin(), hider.end());
    spec.argv.push_back(toRun.string());
    spec.env = env;
    spec.cwd = work;
    spec.out = root / "launcher.out";
    spec.err = root / "launcher.err";
    spec.user = user;
    spec.closedStandard = closedStandard;
    spec.outputDescriptor = outputDescriptor;
    launcher_ = Child(spec);
}

void LauncherRig::startWindowManager()
{
    SpawnSpec spec;
    spec.argv = windowManager;
    spec.env = {{"DISPLAY", xvfb_->display()},
                {"PATH", "/usr/local/bin:/usr/bin:/bin"},
                {"HOME", (root / "wm-home").string()},
                {"LANG", "C.UTF-8"}};
    spec.out = root / "wm.log";
    spec.err = root / "wm.log";
    windowManager_ = Child(spec);
    // It manages the screen once it has named itself on the root window.
    const bool managing = waitUntil(20s * kSlowdown, [&] {
        const Finished check =
            run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", xvfb_->display()}});
        return check.ok() && check.out.find("window id #") != std::string::npos;
    });
    if (!managing)
        throw std::runtime_error("the window manager did not come up (see " + (root / "wm.log").string() +
                                 ")");
}

void LauncherRig::announceWorkArea()
{
    if (windowManager.empty())
        throw std::runtime_error("a work area is the window manager's to announce: there is none");
    // Over the window manager's own, once that is there.
    const Environment display{{"DISPLAY", xvfb_->display()}};
    const bool announced = waitUntil(10s * kSlowdown, [&] {
        const Finished check = run({"xprop", "-root", "_NET_WORKAREA"}, display);
        return check.ok() && check.out.find(" = ") != std::string::npos;
    });
    if (!announced)
        throw std::runtime_error("the window manager announced no work area");
    const Rect &area = *workArea;
    x_->tool({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
              std::to_string(area.x) + ", " + std::to_string(area.y) + ", " + std::to_string(area.width) +
                  ", " + std::to_string(area.height)});
}

pid_t LauncherRig::launcherPid() const
{
    if (wrapper.empty())
        return launcher_.pid();
    pid_t found = 0;
    waitUntil(2s * kSlowdown, [&] {
        for (const ProcessInfo &child : childrenOf(launcher_.pid()))
            if (child.name == "Project2")
                found = child.pid;
        return found != 0;
    });
    if (found == 0)
        throw std::runtime_error("the wrapped launcher has no Project2 child");
    return found;
}

Rect LauncherRig::clientRect() const
{
    return {windowRect_.x + kClientOffset.x, windowRect_.y + kClientOffset.y, kClientWidth, kClientHeight};
}

Point LauncherRig::pointOf(const std::string &control) const
{
    const auto found = map_.controls.find(control);
    if (found == map_.controls.end())
        throw std::runtime_error("no control " + control + " in the window");
    if (found->second.click.x < 0)
        throw std::runtime_error("no point of " + control + " can be clicked");
    return onScreen(kClientOffset + found->second.click);
}

Point LauncherRig::pointIn(const std::string &control, Point offset) const
{
    const auto found = map_.controls.find(control);
    if (found == map_.controls.end())
        throw std::runtime_error("no control " + control + " in the window");
    const Rect &rect = found->second.rect;
    return onScreen(kClientOffset + Point{rect.x, rect.y} + offset);
}

Point LauncherRig::tabPoint(int index) const
{
    return onScreen(kClientOffset + map_.tabs.at(static_cast<std::size_t>(index)).centre());
}

Point LauncherRig::onScreen(Point inWindow) const
{
    // The window's scale, where it is not 1: what its width says, over its own pixels.
    const double scale = windowRect_.width / double(kClientWidth + 2 * kClientOffset.x);
    return Point{windowRect_.x + static_cast<int>(std::lround(inWindow.x * scale)),
                 windowRect_.y + static_cast<int>(std::lround(inWindow.y * scale))};
}

void LauncherRig::click(const std::string &control)
{
    x_->click(pointOf(control));
}

void LauncherRig::clickTab(int index)
{
    x_->click(tabPoint(index));
}

std::string LauncherRig::waitForNewWindow(const std::vector<std::string> &before,
                                          std::chrono::milliseconds timeout) const
{
    std::string found;
    waitUntil(timeout, [&] {
        for (const std::string &id : windowsOnScreen()) {
            if (std::find(before.begin(), before.end(), id) != before.end())
                continue;
            try {
                const Rect rect = x_->windowRect(id);
                if (rect.width > 1 && rect.height > 1) {
                    found = id;
                    return true;
                }
            } catch (const std::runtime_error &) {
                // gone again meanwhile
            }
        }
        return false;
    });
    return found;
}

void LauncherRig::chooseByMouse(const std::string &list, int entry)
{
    const std::vector<std::string> before = windowsOnScreen();
    click(list);
    const std::string popup = waitForNewWindow(before, 5s * kSlowdown);
    if (popup.empty())
        throw std::runtime_error("clicking " + list + " opened no popup");
    const Rect at = x_->windowRect(popup);
    // Onto the entry first, and click once the list has drawn it under the pointer: a list
    // takes no click in the first moments after it opens unless the pointer has moved
    // since, which a busy Wine may not yet have told it.
    const Point point = Point{at.x, at.y} + map_.entries.at(list).at(static_cast<std::size_t>(entry));
    x_->moveMouse(point);
    x_->captureSettled(at);
    x_->click(point);
    const auto closed = [&] {
        const std::vector<std::string> shown = windowsOnScreen();
        return std::find(shown.begin(), shown.end(), popup) == shown.end();
    };
    if (!waitUntil(5s * kSlowdown, closed))
        throw std::runtime_error("the popup of " + list + " stayed open");
}

std::vector<Record> LauncherRig::records() const
{
    return readRecords(recordsDir);
}

std::vector<pid_t> LauncherRig::notStartedByLauncher() const
{
    // Every program the launcher starts is adopted by us the moment it is on its way; the
    // launcher itself (or the wrapper around it), the X server and the window manager are
    // the only other children that live beyond a call.
    std::vector<pid_t> ours;
    if (xvfb_)
        ours = xvfb_->pids();
    if (launcher_.pid() > 0)
        ours.push_back(launcher_.pid());
    if (windowManager_.pid() > 0)
        ours.push_back(windowManager_.pid());
    return ours;
}

std::vector<Record> LauncherRig::waitForRecords(std::size_t count, std::chrono::milliseconds timeout) const
{
    return support::waitForRecords(recordsDir, count, notStartedByLauncher(), timeout);
}

std::vector<Record> LauncherRig::settledRecords(std::size_t count, const std::string &sentinel)
{
    const expected::Click *effect = expected::clickOn(sentinel);
    if (!effect || effect->does == expected::Does::ShowProPage)
        throw std::runtime_error(sentinel + " starts and opens nothing: no sentinel");
    click(sentinel);
    std::vector<Record> found = waitForRecords(count + 1);
    // Started last, so last: unless it is not there at all, which the case then shows.
    if (found.empty())
        return found;
    const Record &last = found.back();
    const bool isSentinel =
        effect->does == expected::Does::OpenLink
            ? field(last, "name") == "xdg-open" && field(last, "arg1") == effect->address
            : field(last, "name") == expected::fileName(expected::kPrograms[effect->task][0]) ||
                  field(last, "name") == expected::fileName(expected::kPrograms[effect->task][1]);
    if (isSentinel)
        found.pop_back();
    return found;
}

std::string LauncherRig::printed() const
{
    return readAll(root / "launcher.out") + readAll(root / "launcher.err");
}

std::optional<int> LauncherRig::closeByButton()
{
    const auto button = map_.frame.find("closeButton");
    if (button == map_.frame.end())
        throw std::runtime_error("the window frame has no closeButton");
    x_->click(Point{windowRect_.x, windowRect_.y} + button->second.centre());
    return launcher_.waitExit(10s * kSlowdown);
}

std::string LauncherRig::describe() const
{
    return "records:" + support::describe(records()) + "\nlauncher printed: [" + printed() + "]";
}

} // namespace e2e
