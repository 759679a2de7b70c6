#include "xserver.h"

#include "testing/wait.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace e2e
{
namespace
{

Environment toolEnvironment(const std::string &display)
{
    Environment env;
    env["DISPLAY"] = display;
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin";
    env["LANG"] = "C.UTF-8";
    return env;
}

std::string join(const std::vector<std::string> &argv)
{
    std::string line;
    for (const std::string &arg : argv)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

std::string cropGeometry(Rect area)
{
    return std::to_string(area.width) + "x" + std::to_string(area.height) + "+" + std::to_string(area.x) +
           "+" + std::to_string(area.y);
}

} // namespace

std::uint32_t Image::pixel(int x, int y) const
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
    return (std::uint32_t(rgb.at(at)) << 16) | (std::uint32_t(rgb.at(at + 1)) << 8) | rgb.at(at + 2);
}

double Image::differenceFrom(const Image &other) const
{
    if (width != other.width || height != other.height || width == 0 || height == 0)
        return 1.0;
    std::size_t differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += pixel(x, y) != other.pixel(x, y);
    return double(differing) / (double(width) * height);
}

namespace
{

// Starts an X server that takes the first free display itself (-displayfd) and tells us
// which, so that tests running side by side never meet.
Child startServer(std::vector<std::string> argv, Environment env, const std::filesystem::path &log,
                  std::string &display, const std::filesystem::path &cwd = {}, std::optional<uid_t> user = {})
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe for -displayfd");
    const std::string name = argv.at(0);
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(pipeFds[1])});
    SpawnSpec spec;
    spec.argv = std::move(argv);
    spec.env = std::move(env);
    spec.out = log;
    spec.err = log;
    spec.keepDescriptors = {pipeFds[1]};
    spec.cwd = cwd;
    spec.user = user;
    Child server(spec);
    close(pipeFds[1]);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    pollfd fd{pipeFds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&fd, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error(name + " did not tell its display (see " + log.string() + ")");
    display = ":" + number.substr(0, number.find('\n'));
    return server;
}

} // namespace

Xvfb::Xvfb(const std::filesystem::path &log, int width, int height, bool resizable)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const Environment env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"}};
    server_ = startServer({"Xvfb", "-screen", "0", size + "x24", "-noreset", "-nolisten", "tcp"}, env, log,
                          display_);
    if (resizable) {
        Environment nested = env;
        nested["DISPLAY"] = display_;
        nested_ = startServer({"Xephyr", "-screen", size, "-noreset", "-nolisten", "tcp"}, nested,
                              log.string() + ".xephyr", display_);
    }
}

Xvfb::Xvfb(const std::filesystem::path &folder, const std::vector<Monitor> &monitors, int primary)
{
    int width = 0;
    int height = 0;
    for (const Monitor &monitor : monitors) {
        width += monitor.width;
        height = std::max(height, monitor.height);
    }
    // No input devices of its own (XTEST's are enough for xdotool), no drawing by GLX, and
    // a screen as large as the monitors together.
    std::filesystem::create_directories(folder / "conf.d");
    std::ofstream(folder / "xorg.conf") << "Section \"ServerFlags\"\n"
                                           "  Option \"AutoAddDevices\" \"false\"\n"
                                           "  Option \"AutoEnableDevices\" \"false\"\n"
                                           "  Option \"DontVTSwitch\" \"true\"\n"
                                           "EndSection\n"
                                           "Section \"Module\"\n"
                                           "  Disable \"glx\"\n"
                                           "EndSection\n"
                                           "Section \"Device\"\n"
                                           "  Identifier \"card\"\n"
                                           "  Driver \"dummy\"\n"
                                           "  VideoRam 256000\n"
                                           "EndSection\n"
                                           "Section \"Screen\"\n"
                                           "  Identifier \"screen\"\n"
                                           "  Device \"card\"\n"
                                           "  DefaultDepth 24\n"
                                           "  SubSection \"Display\"\n"
                                           "    Depth 24\n"
                                           "    Virtual "
                                        << width << ' ' << height
                                        << "\n"
                                           "  EndSubSection\n"
                                           "EndSection\n";
    std::optional<uid_t> user;
    if (geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        user = kNobody;
        // It writes its log into the folder, through the case's own folder around it
        // (made by mkdtemp for root alone); the temporary folder above is open to all.
        const std::filesystem::path around = folder.parent_path();
        struct stat info {
        };
        if (stat(around.c_str(), &info) != 0 || chmod(around.c_str(), (info.st_mode & 07777) | S_IXOTH) != 0)
            throw std::runtime_error("chmod " + around.string());
        if (chown(folder.c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("chown " + folder.string());
    }
    const Environment env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"}};
    // Where not run by root, Xorg takes its configuration only by a name below the folder
    // it runs in.
    server_ = startServer({"/usr/lib/xorg/Xorg", "-config", "xorg.conf", "-configdir", "conf.d", "-logfile",
                           (folder / "xorg.log").string(), "-noreset", "-nolisten", "tcp", "-novtswitch",
                           "-sharevts"},
                          env, folder / "xorg.out", display_, folder, user);

    // The dummy driver's outputs take any mode they are given; each its own, so that the
    // monitors' sizes are exactly these.
    const XTools x(display_);
    int left = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Monitor &m = monitors[i];
        const std::string output = "DUMMY" + std::to_string(i);
        const std::string mode = output + "_" + std::to_string(m.width) + "x" + std::to_string(m.height);
        const int hTotal = m.width + 160;
        const int vTotal = m.height + 30;
        const std::string clock = std::to_string(60.0 * hTotal * vTotal / 1e6);
        x.tool({"xrandr", "--newmode", mode, clock, std::to_string(m.width), std::to_string(m.width + 48),
                std::to_string(m.width + 80), std::to_string(hTotal), std::to_string(m.height),
                std::to_string(m.height + 3), std::to_string(m.height + 8), std::to_string(vTotal)});
        x.tool({"xrandr", "--addmode", output, mode});
        std::vector<std::string> set{
            "xrandr", "--output", output, "--mode", mode, "--pos", std::to_string(left) + "x0"};
        if (static_cast<int>(i) == primary)
            set.push_back("--primary");
        x.tool(set);
        left += m.width;
    }
}

std::vector<pid_t> Xvfb::pids() const
{
    std::vector<pid_t> pids{server_.pid()};
    if (nested_.pid() > 0)
        pids.push_back(nested_.pid());
    return pids;
}

Xvfb::~Xvfb()
{
    nested_.terminate();
    server_.terminate();
}

std::string XTools::tool(const std::vector<std::string> &argv, std::chrono::milliseconds timeout) const
{
    const Finished done = run(argv, toolEnvironment(display_), timeout);
    if (!done.ok())
        throw std::runtime_error(join(argv) + " failed (" +
                                 (done.timedOut ? "timed out" : describeStatus(done.status)) +
                                 "): " + done.err);
    return done.out;
}

std::vector<std::string> XTools::viewableTopLevels() const
{
    std::vector<std::string> viewable;
    static const std::regex child(R"(^\s+(0x[0-9a-f]+) )");
    std::istringstream lines(tool({"xwininfo", "-root", "-children"}));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, child))
            continue;
        // A window may go away between the two calls: then it is not viewable either.
        const Finished info = run({"xwininfo", "-id", match[1]}, toolEnvironment(display_));
        if (info.ok() && info.out.find("Map State: IsViewable") != std::string::npos)
            viewable.push_back(match[1]);
    }
    return viewable;
}

Rect XTools::windowRect(const std::string &id) const
{
    const std::string info = tool({"xwininfo", "-id", id});
    auto number = [&](const std::string &label) {
        const std::size_t at = info.find(label);
        if (at == std::string::npos)
            throw std::runtime_error("xwininfo gave no " + label + " for " + id);
        return std::stoi(info.substr(at + label.size()));
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
            number("Height:")};
}

std::string XTools::property(const std::string &id, const std::string &name) const
{
    const std::string line = tool({"xprop", "-id", id, name});
    return line.find("not found") != std::string::npos || line.find("no such atom") != std::string::npos
               ? std::string()
               : line.substr(0, line.find_last_not_of('\n') + 1);
}

// Moving and clicking in one xdotool call keeps them on one connection, so the server
// takes them in this order. (mousemove --sync would wait forever when the pointer is
// already there.)
void XTools::moveMouse(Point at) const
{
    tool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y)});
}

void XTools::click(Point at) const
{
    tool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
}

void XTools::clickRepeatedly(Point at, int count, int delayMs) const
{
    tool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
          std::to_string(count), "--delay", std::to_string(delayMs), "1"},
         std::chrono::milliseconds(count * (delayMs + 20)) + 15s);
}

std::chrono::milliseconds XTools::doubleClick(Point at) const
{
    tool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y)});
    const auto start = std::chrono::steady_clock::now();
    tool({"xdotool", "click", "--repeat", "2", "--delay", "0", "1"});
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

void XTools::scroll(Point at, int notches) const
{
    tool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
          std::to_string(std::abs(notches)), "--delay", "30", notches > 0 ? "5" : "4"});
}

void XTools::keyDown(const std::string &key) const
{
    tool({"xdotool", "keydown", key});
}

void XTools::keyUp(const std::string &key) const
{
    tool({"xdotool", "keyup", key});
}

std::string XTools::focusedWindow() const
{
    const std::string id = tool({"xdotool", "getwindowfocus"});
    return id.substr(0, id.find_last_not_of('\n') + 1);
}

void XTools::key(const std::string &keys) const
{
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
    std::istringstream names(keys);
    for (std::string name; names >> name;)
        argv.push_back(name);
    tool(argv);
}

// "P6 <w> <h> <max>" and one whitespace byte, then the pixels.
static Image parsePpm(const std::string &ppm, const std::string &what)
{
    std::istringstream header(ppm);
    std::string magic;
    int maxValue = 0;
    Image image;
    header >> magic >> image.width >> image.height >> maxValue;
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t size = std::size_t(image.width) * image.height * 3;
    if (magic != "P6" || maxValue != 255 || ppm.size() < start + size)
        throw std::runtime_error("no 8-bit PPM for " + what);
    image.rgb.assign(ppm.begin() + static_cast<long>(start), ppm.begin() + static_cast<long>(start + size));
    return image;
}

Image readImage(const std::filesystem::path &file)
{
    const Finished done =
        run({"convert", file.string(), "-depth", "8", "ppm:-"}, {{"PATH", "/usr/local/bin:/usr/bin:/bin"}});
    if (!done.ok())
        throw std::runtime_error("convert " + file.string() + ": " + done.err);
    return parsePpm(done.out, file.string());
}

std::size_t differingPixels(const Image &a, const Image &b)
{
    if (a.width != b.width || a.height != b.height)
        return std::max(a.rgb.size(), b.rgb.size()) / 3;
    std::size_t differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

Image XTools::capture(Rect area) const
{
    return parsePpm(tool({"import", "-display", display_, "-window", "root", "-crop", cropGeometry(area),
                          "+repage", "-depth", "8", "ppm:-"}),
                    cropGeometry(area));
}

void XTools::savePng(Rect area, const std::filesystem::path &file) const
{
    std::filesystem::create_directories(file.parent_path());
    tool({"import", "-display", display_, "-window", "root", "-crop", cropGeometry(area), "+repage",
          "png:" + file.string()});
}

Image captureUntilStill(const std::function<Image()> &capture)
{
    Image previous = capture();
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::this_thread::sleep_for(100ms);
        Image next = capture();
        if (next.rgb == previous.rgb)
            return next;
        previous = std::move(next);
    }
    return previous;
}

Image XTools::captureSettled(Rect area) const
{
    return captureUntilStill([&] { return capture(area); });
}

Image XTools::captureWhen(Rect area, const std::function<bool(const Image &)> &fact) const
{
    support::waitUntil(10s * support::kSlowdown, [&] { return fact(capture(area)); });
    return captureSettled(area);
}

KeyPressLog::KeyPressLog(const XTools &x, const std::string &window, const std::filesystem::path &file)
    : file_(file)
{
    SpawnSpec spec;
    spec.argv = {"xev", "-id", window, "-event", "keyboard"};
    spec.env = toolEnvironment(x.display());
    spec.out = file;
    spec.err = file.string() + ".err";
    xev_ = Child(spec);
    // xev says nothing when it has made its selection: tap Shift until it sees one.
    const bool ready = waitUntil(20s * kSlowdown, [&] {
        x.key("shift");
        return waitUntil(1s, [&] { return presses("Shift_L") > 0; });
    });
    if (!ready)
        throw std::runtime_error("xev saw no key press on window " + window + " (see " + file.string() + ")");
}

int KeyPressLog::presses(const std::string &key) const
{
    // "KeyPress event, serial 18, ..." and two lines on, "... (keysym 0xff0d, Return), ...".
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    int count = 0;
    const std::string all = text.str(), press = "KeyPress event", name = ", " + key + "),";
    for (std::size_t at = all.find(press); at != std::string::npos; at = all.find(press, at + 1)) {
        const std::size_t end = all.find("\n\n", at);
        if (all.substr(at, end == std::string::npos ? std::string::npos : end - at).find(name) !=
            std::string::npos)
            ++count;
    }
    return count;
}

} // namespace e2e
