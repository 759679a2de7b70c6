#pragma once

// The real launcher, Project2, running on a private X server in surroundings the test
// controls: a temporary current directory with the KAVORIN folder of stand-in programs,
// a stand-in xdg-open first on PATH, an empty home, and a folder where every stand-in
// writes down that it ran. The test acts only through the X server (clicks and keys at
// the controls' places) and looks at the processes, the records and the screen.

#include "testing/expected.h"
#include "testing/process.h"
#include "testing/stand_in.h"
#include "x_relay.h"
#include "xserver.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{

namespace fs = std::filesystem;

// A link of each page, clicked last as the sentinel of a case (settledRecords): by page.
inline constexpr const char *kSentinel[4] = {"sButton12", "sButton13", "sImage1", "sButton15"};

struct Control {
    int page = -1; // 0..3, -1 outside the pages
    Rect rect;     // in the form's client area
    Point click{-1, -1};
};

// Where things are in the window, measured by control_geometry on the offscreen platform.
struct WindowMap {
    std::map<std::string, Control> controls;
    std::vector<Rect> tabs;
    std::map<std::string, std::vector<Point>> entries; // list -> entry centres in its popup
    std::map<std::string, Rect> frame;                 // frame parts, from the window's corner
    Rect form;
    std::map<std::string, int> missingGlyphs; // control -> characters drawn as boxes
    // By page: what each press of Tab focuses, starting from the tabs (element 0 is the
    // first press), until the focus is back on the tabs.
    std::map<int, std::vector<std::string>> focusChain;
};

// The X server's one screen, in pixels.
struct Desktop {
    int width = Xvfb::kWidth;
    int height = Xvfb::kHeight;
    bool resizable = false; // by `xrandr -s` (see Xvfb)
};

class LauncherRig
{
public:
    // Where the form's client area starts in the skinned window: border 8, title bar 30.
    static constexpr Point kClientOffset{8, 30};
    static constexpr int kClientWidth = 601;
    static constexpr int kClientHeight = 539;

    LauncherRig();
    virtual ~LauncherRig();
    LauncherRig(const LauncherRig &) = delete;
    LauncherRig &operator=(const LauncherRig &) = delete;

    // The folders, ready before start() so that a test can spoil them first.
    fs::path root;       // everything below is in here
    fs::path work;       // the launcher's current directory
    fs::path kavorin;    // work/KAVORIN with the six stand-ins
    fs::path bin;        // first on PATH, holds xdg-open
    fs::path recordsDir; // where the stand-ins write
    fs::path home;       // HOME, XDG_* default below it
    fs::path runtime;    // XDG_RUNTIME_DIR
    fs::path tmp;        // the launcher's /tmp, where privateTmp is set

    fs::path program = LAUNCHER_PROGRAM; // the launcher build to run
    Environment env;                     // the launcher's whole environment
    std::vector<std::string> wrapper;    // put before the program (strace ...)
    // Folders that look empty to the launcher and to the measuring of its window, as on a
    // machine without the package that fills them (see hide_folders.cpp).
    std::vector<std::string> hiddenFolders;
    // The launcher and what it starts see `tmp` as /tmp (the X server's sockets and the
    // rig's own folders still in it), so that whatever is left there is theirs; takes what
    // hiding a folder takes.
    bool privateTmp = false;
    // The paths of the machine's /tmp that the launcher still sees where privateTmp is
    // set; their folders are made in `tmp` to be seen through.
    std::vector<fs::path> keptInTmp() const;
    // A window manager to run on the X server before the launcher starts; none if empty.
    std::vector<std::string> windowManager;
    // The work area the desktop announces once the window manager runs (_NET_WORKAREA), as
    // a panel's would leave it; the window manager keeps windows on the screen by its own
    // areas all the same. The whole screen if unset; needs a window manager.
    std::optional<Rect> workArea;
    Desktop desktop; // the X server's screen
    // Where set, the screen is these monitors side by side instead of `desktop`, the
    // window opening on the one numbered `primaryMonitor`.
    std::vector<Monitor> monitors;
    int primaryMonitor = 0;
    // X resources merged into the server before the launcher starts ("Xft.dpi: 192\n").
    std::string xResources;
    // Run with the X server's display once it is up, right before the launcher starts.
    std::function<void(const std::string &display)> beforeLauncher;
    std::optional<uid_t> user; // see runUnprivileged()
    // Standard descriptors (0, 1, 2) the launcher is started without.
    std::vector<int> closedStandard;
    // Where set, the launcher's standard output and error go into it instead of files
    // (printed() then has nothing).
    int outputDescriptor = -1;
    // The launcher reaches its X server through an XRelay: each key release of X's
    // auto-repeat reaches it alone, the press of the same repeat only after it.
    bool splitKeyRepeats = false;
    // How long start() waits for the window to show.
    std::chrono::milliseconds windowBound = 30s * kSlowdown;

    // As root, permissions mean nothing; run the launcher as nobody so that they do.
    void runUnprivileged();

    // Starts the X server and the launcher and waits until its window shows.
    void start();
    bool running() { return launcher_.running(); }
    // The launcher's own pid (not the wrapper's).
    pid_t launcherPid() const;

    XTools &x() { return *x_; }
    const WindowMap &map() const { return map_; }
    const std::string &windowId() const { return windowId_; }
    Rect windowRect() const { return windowRect_; }
    Rect clientRect() const;

    // Screen points, from the map and where the window is.
    Point pointOf(const std::string &control) const;
    Point tabPoint(int index) const;
    // A point of a control, from its top-left corner.
    Point pointIn(const std::string &control, Point offset) const;
    // A point of the window, in its own pixels, on the screen at the window's scale.
    Point onScreen(Point inWindow) const;

    void click(const std::string &control);
    void clickTab(int index);
    // Opens the list with a click and clicks the entry in its popup.
    void chooseByMouse(const std::string &list, int entry);

    // What the stand-ins wrote, in the order they were started.
    std::vector<Record> records() const;
    // Waits (at most `timeout`) until `count` records are there and every program started
    // so far has written its own, and returns them all.
    std::vector<Record> waitForRecords(std::size_t count,
                                       std::chrono::milliseconds timeout = 15s * kSlowdown) const;
    // Ends a case: clicks `sentinel`, a link or task control of the page on show, and once
    // its program and every one started before it have written their records, returns all
    // but the sentinel's. The launcher handles clicks in order, so whatever the case's own
    // actions started is in there by then; `count` is what the case expects.
    std::vector<Record> settledRecords(std::size_t count, const std::string &sentinel);

    // What the launcher wrote to its standard output and error.
    std::string printed() const;

    // Clicks the frame's close button; the exit status once the program has ended.
    std::optional<int> closeByButton();
    // The exit status once the program has ended by itself.
    std::optional<int> waitExit() { return launcher_.waitExit(10s * kSlowdown); }
    // Kills whatever the test started except the X server (hung openers and all).
    void killStrays();
    // Ends the X server under the running launcher, as when a session ends.
    void endXServer() { xvfb_.reset(); }

    // The top-level windows that are on screen.
    std::vector<std::string> windowsOnScreen() const { return x_->viewableTopLevels(); }
    // The first window on screen that is not one of `before` and is more than a pixel
    // (Wine maps and unmaps little helpers of its own), once there is one; "" if none
    // shows within `timeout`.
    std::string waitForNewWindow(const std::vector<std::string> &before,
                                 std::chrono::milliseconds timeout) const;

    std::string describe() const; // for failure messages: records and output

protected:
    // The processes of ours that are not programs the launcher started.
    virtual std::vector<pid_t> notStartedByLauncher() const;
    // The parts of start() that do not depend on the window system.
    void measureWindow() { map_ = measure(); }
    void startLauncher();
    void setWindowRect(Rect rect) { windowRect_ = rect; }

private:
    WindowMap measure() const;
    // hide_folders and its folders, to put before a program; with the launcher's /tmp if
    // `ownTmp` and privateTmp are set.
    std::vector<std::string> hiding(bool ownTmp) const;
    void startWindowManager();
    void announceWorkArea();

    std::unique_ptr<Xvfb> xvfb_;
    std::unique_ptr<XTools> x_;
    std::unique_ptr<XRelay> relay_;
    Child windowManager_;
    Child launcher_;
    WindowMap map_;
    std::string windowId_;
    Rect windowRect_;
};

// Where the tests keep screenshots for people to look at.
fs::path artifactsDir();

// Names for the records: the program name of each one, in the order they ran.
std::vector<std::string> namesOf(const std::vector<Record> &records);

} // namespace e2e
