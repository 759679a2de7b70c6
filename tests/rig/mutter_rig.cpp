#include "mutter_rig.h"

#include <fstream>
#include <regex>

#include <sys/wait.h>
#include <unistd.h>

namespace e2e
{
namespace
{

std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The one virtual monitor at the case's scale: mutter takes the configuration that names
// a monitor's connector, vendor, product and serial (those of --virtual-monitor's).
std::string monitorsXml(const MutterRig::Monitor &monitor)
{
    return "<monitors version=\"2\">\n"
           "  <configuration>\n"
           "    <logicalmonitor>\n"
           "      <x>0</x>\n"
           "      <y>0</y>\n"
           "      <scale>" +
           std::to_string(monitor.scale) +
           "</scale>\n"
           "      <primary>yes</primary>\n"
           "      <monitor>\n"
           "        <monitorspec>\n"
           "          <connector>Meta-0</connector>\n"
           "          <vendor>MetaVendor</vendor>\n"
           "          <product>MetaVirtualMonitor</product>\n"
           "          <serial>0x00</serial>\n"
           "        </monitorspec>\n"
           "        <mode>\n"
           "          <width>" +
           std::to_string(monitor.width) + "</width>\n          <height>" + std::to_string(monitor.height) +
           "</height>\n"
           "          <rate>60.000</rate>\n"
           "        </mode>\n"
           "      </monitor>\n"
           "    </logicalmonitor>\n"
           "  </configuration>\n"
           "</monitors>\n";
}

std::string lastLine(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

} // namespace

MutterRig::MutterRig()
{
    runUnprivileged();
    compositorHome_ = root / "mutter-home";
    fs::create_directories(compositorHome_ / ".config");
    if (user)
        for (const fs::path &own : {compositorHome_, compositorHome_ / ".config"})
            if (chown(own.c_str(), *user, *user) != 0)
                throw std::runtime_error("chown " + own.string());
}

MutterRig::~MutterRig()
{
    // Given the time to take its X display's lock file and socket out of /tmp again.
    compositor_.terminate();
    sessionBus_.stop();
}

Environment MutterRig::sessionEnvironment() const
{
    return {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
            {"LANG", "C.UTF-8"},
            {"HOME", compositorHome_.string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (runtime / "mutter-bus").string()}};
}

std::string MutterRig::compositorLog() const
{
    return readAll(root / "mutter.log");
}

void MutterRig::startSessionBus()
{
    // Mutter owns its names on the session bus and will not run without one; the case's
    // own, so that cases side by side do not meet.
    SpawnSpec spec;
    spec.argv = {"dbus-daemon", "--session", "--nofork",
                 "--address=" + sessionEnvironment().at("DBUS_SESSION_BUS_ADDRESS")};
    spec.env = sessionEnvironment();
    spec.out = root / "mutter-bus.log";
    spec.err = root / "mutter-bus.log";
    spec.user = user;
    sessionBus_ = Child(spec);
    if (!waitUntil(10s * kSlowdown,
                   [&] { return fs::exists(runtime / "mutter-bus") || !sessionBus_.running(); }) ||
        !sessionBus_.running())
        throw std::runtime_error("no session bus for mutter: " + readAll(root / "mutter-bus.log"));
}

void MutterRig::startCompositor()
{
    const fs::path config = compositorHome_ / ".config" / "monitors.xml";
    std::ofstream(config) << monitorsXml(monitor);
    fs::permissions(config, fs::perms(0644));

    SpawnSpec spec;
    spec.argv = {"mutter", "--wayland", "--headless", "--virtual-monitor",
                 std::to_string(monitor.width) + "x" + std::to_string(monitor.height)};
    if (!xwayland)
        spec.argv.push_back("--no-x11");
    spec.env = sessionEnvironment();
    // Its settings in memory, not in a dconf database of the user's; and its placements
    // written down.
    spec.env["GSETTINGS_BACKEND"] = "memory";
    spec.env["MUTTER_DEBUG"] = "geometry";
    spec.out = root / "mutter.log";
    spec.err = root / "mutter.log";
    spec.user = user;
    try {
        compositor_ = Child(spec);
    } catch (const std::exception &error) {
        throw NoCompositor(std::string("mutter: ") + error.what());
    }
    const bool up = waitUntil(20s * kSlowdown, [&] {
        if (!compositor_.running())
            return true;
        std::error_code error;
        for (const auto &entry : fs::directory_iterator(runtime, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("wayland-") && !name.ends_with(".lock"))
                waylandDisplay_ = name;
        }
        // The monitor is configured before the socket takes clients.
        return !waylandDisplay_.empty() &&
               compositorLog().find("Using Wayland display name") != std::string::npos;
    });
    if (!up || !compositor_.running())
        throw NoCompositor("no Wayland compositor here: mutter did not start (" + lastLine(compositorLog()) +
                           ")");
}

void MutterRig::connectToXwayland()
{
    // Mutter takes the first free display and starts Xwayland on the first client, which
    // it lets in with the cookie it writes to the runtime folder.
    static const std::regex announced(R"(Using public X11 display (:\d+))");
    std::smatch display;
    const std::string log = compositorLog();
    if (!std::regex_search(log, display, announced))
        throw NoCompositor("mutter named no X display: " + lastLine(log));
    fs::path cookie;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(runtime, error))
        if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth."))
            cookie = entry.path();
    if (cookie.empty())
        throw std::runtime_error("mutter wrote no Xwayland cookie");
    env.erase("WAYLAND_DISPLAY");
    env["DISPLAY"] = display[1];
    env["XAUTHORITY"] = cookie.string();
    env["QT_QPA_PLATFORM"] = "xcb";

    const fs::path resources = root / "xresources";
    std::ofstream(resources) << xResources;
    fs::permissions(resources, fs::perms(0644));
    SpawnSpec merge;
    merge.argv = {"xrdb", "-merge", resources.string()};
    merge.env = sessionEnvironment();
    merge.env["DISPLAY"] = env["DISPLAY"];
    merge.env["XAUTHORITY"] = env["XAUTHORITY"];
    merge.out = root / "xrdb.log";
    merge.err = root / "xrdb.log";
    merge.user = user; // the cookie is the compositor's user's
    Child merging(merge);
    const std::optional<int> status = merging.waitExit(30s * kSlowdown);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw NoCompositor("no Xwayland under mutter: " + readAll(root / "xrdb.log") +
                           lastLine(compositorLog()));
}

void MutterRig::startOnMutter()
{
    measureWindow();
    startSessionBus();
    startCompositor();
    if (xwayland) {
        connectToXwayland();
    } else {
        env.erase("DISPLAY");
        env["QT_QPA_PLATFORM"] = "wayland";
        env["WAYLAND_DISPLAY"] = waylandDisplay_;
    }
    startLauncher();
}

void MutterRig::setScale(int scale)
{
    const auto call = [&](const std::string &method, std::vector<std::string> args) {
        std::vector<std::string> argv{"gdbus",
                                      "call",
                                      "--session",
                                      "--dest",
                                      "org.gnome.Mutter.DisplayConfig",
                                      "--object-path",
                                      "/org/gnome/Mutter/DisplayConfig",
                                      "--method",
                                      "org.gnome.Mutter.DisplayConfig." + method};
        argv.insert(argv.end(), args.begin(), args.end());
        SpawnSpec spec;
        spec.argv = argv;
        spec.env = sessionEnvironment();
        spec.out = root / "gdbus.log";
        spec.err = root / "gdbus.log";
        spec.user = user; // the bus takes its own user only
        Child client(spec);
        const std::optional<int> status = client.waitExit(30s * kSlowdown);
        const std::string said = readAll(root / "gdbus.log");
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            throw std::runtime_error("gdbus " + method + " failed: " + said);
        return said;
    };
    // A new configuration names the state it was made from.
    static const std::regex serial(R"(^\(uint32 (\d+),)");
    std::smatch found;
    const std::string state = call("GetCurrentState", {});
    if (!std::regex_search(state, found, serial))
        throw std::runtime_error("no serial in mutter's display state: " + state);
    const std::string mode = std::to_string(monitor.width) + "x" + std::to_string(monitor.height) + "@60.000";
    call("ApplyMonitorsConfig",
         {found[1], "1",
          "[(0, 0, " + std::to_string(scale) + ".0, 0, true, [('Meta-0', '" + mode + "', @a{sv} {})])]",
          "@a{sv} {}"});
    monitor.scale = scale;
}

std::optional<Rect> MutterRig::placedWindow() const
{
    // The frame once the last of mutter's placement constraints has had its say.
    static const std::regex placed(
        R"(info->current is (-?\d+),(-?\d+) \+(\d+),(\d+) after constrain_partially_onscreen)");
    const std::string log = compositorLog();
    std::optional<Rect> last;
    for (std::sregex_iterator at(log.begin(), log.end(), placed), end; at != end; ++at)
        last = Rect{std::stoi((*at)[1]), std::stoi((*at)[2]), std::stoi((*at)[3]), std::stoi((*at)[4])};
    if (last && last->width <= 1)
        return std::nullopt;
    return last;
}

bool MutterRig::waitForPlacement(const std::function<bool(const Rect &)> &holds,
                                 std::chrono::milliseconds timeout) const
{
    return waitUntil(timeout, [&] {
        const std::optional<Rect> window = placedWindow();
        return window && holds(*window);
    });
}

std::vector<pid_t> MutterRig::notStartedByLauncher() const
{
    std::vector<pid_t> ours = LauncherRig::notStartedByLauncher();
    for (pid_t pid : {compositor_.pid(), sessionBus_.pid()})
        if (pid > 0)
            ours.push_back(pid);
    return ours;
}

} // namespace e2e
