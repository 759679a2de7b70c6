// Starts a program on the X display and times it to its first painted frame: from just
// before the program is spawned to the moment the whole of its top-level window has been
// drawn into, as the X server's damage reports tell it. Nothing is put into the program,
// so the bare window and the launcher are watched in exactly the same way.
//
// At the first frame it reads the program's peak resident set and the libraries it has
// loaded. With --idle it then leaves the window alone (after an optional pointer sweep
// over it, --hover) and reports the CPU time, wake-ups and repaints of that stretch.
//
// Output: one "key value" pair per line on standard output; exit status 0 on success.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char **environ;

namespace
{

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "first_frame: %s\n", message.c_str());
    std::exit(2);
}

struct Options {
    double idleSeconds = 0;
    bool hover = false;
    double timeoutSeconds = 30;
    std::vector<char *> program; // null-terminated argv
};

Options parseOptions(int argc, char **argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--idle" && i + 1 < argc)
            options.idleSeconds = std::atof(argv[++i]);
        else if (arg == "--timeout" && i + 1 < argc)
            options.timeoutSeconds = std::atof(argv[++i]);
        else if (arg == "--hover")
            options.hover = true;
        else
            fail("usage: first_frame [--idle SECONDS] [--hover] [--timeout SECONDS] -- PROGRAM [ARG...]");
    }
    for (; i < argc; ++i)
        options.program.push_back(argv[i]);
    if (options.program.empty())
        fail("no program given");
    options.program.push_back(nullptr);
    return options;
}

// The top-level window being timed and how much of it has been drawn into so far.
struct Target {
    xcb_window_t window = XCB_NONE;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<bool> drawn;
    long remaining = 0;

    void startCoverage()
    {
        drawn.assign(static_cast<size_t>(width) * static_cast<size_t>(height), false);
        remaining = static_cast<long>(width) * height;
    }

    void cover(const xcb_rectangle_t &area)
    {
        const int x0 = std::max<int>(area.x, 0), y0 = std::max<int>(area.y, 0);
        const int x1 = std::min(area.x + area.width, width), y1 = std::min(area.y + area.height, height);
        for (int row = y0; row < y1; ++row) {
            for (int column = x0; column < x1; ++column) {
                const size_t at =
                    static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
                if (!drawn[at]) {
                    drawn[at] = true;
                    --remaining;
                }
            }
        }
    }
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class Watcher
{
public:
    Watcher()
    {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to the X display");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root_ = screens.data->root;
        screenWidth_ = screens.data->width_in_pixels;
        screenHeight_ = screens.data->height_in_pixels;

        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            connection_,
            xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));

        // Every window created on the root is reported, so the program's window is seen
        // from its creation on and its damage is tracked before it can first be drawn.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        sync();
    }

    ~Watcher() { xcb_disconnect(connection_); }

    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    // Handles what the server has sent within timeoutMs; false if the time ran out first.
    bool pump(int timeoutMs)
    {
        if (!handlePending() && timeoutMs > 0) {
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) <= 0)
                return false;
        }
        handlePending();
        if (xcb_connection_has_error(connection_))
            fail("lost the X display");
        return true;
    }

    void pumpFor(double ms)
    {
        const double end = nowMs() + ms;
        for (double left = ms; left > 0; left = end - nowMs())
            pump(static_cast<int>(left) + 1);
    }

    void warpPointer(int x, int y)
    {
        xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        xcb_flush(connection_);
    }

    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    const Target &target() const { return target_; }
    std::optional<double> mappedAt, firstDamageAt, firstFrameAt;
    long damageEvents = 0; // on the target, from its first frame on
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

private:
    bool handlePending()
    {
        bool any = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            any = true;
            handle(event);
            std::free(event);
        }
        return any;
    }

    void handle(xcb_generic_event_t *event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == 0)
            return; // a window that was gone before its damage could be tracked
        if (type == damageEvent_) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            if (damage->drawable != target_.window || !mappedAt)
                return;
            if (firstFrameAt) {
                ++damageEvents;
                return;
            }
            if (!firstDamageAt)
                firstDamageAt = nowMs();
            target_.cover(damage->area);
            if (target_.remaining == 0)
                firstFrameAt = nowMs();
            return;
        }
        switch (type) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (created->parent != root_)
                return;
            geometries_[created->window] = {created->x, created->y, created->width, created->height};
            xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(connection_);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            if (configured->event != root_)
                return;
            geometries_[configured->window] = {configured->x, configured->y, configured->width,
                                               configured->height};
            if (configured->window == target_.window) {
                target_.x = configured->x;
                target_.y = configured->y;
            }
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (mapped->event != root_ || mappedAt || !geometries_.count(mapped->window))
                return;
            // The first top-level window to appear is the one timed; a program creates
            // others (Qt's client leader), but never maps them. Wine maps helpers of one
            // pixel, which are not it either.
            const Geometry &geometry = geometries_[mapped->window];
            if (geometry.width <= 1 || geometry.height <= 1)
                return;
            target_.window = mapped->window;
            target_.x = geometry.x;
            target_.y = geometry.y;
            target_.width = geometry.width;
            target_.height = geometry.height;
            target_.startCoverage();
            mappedAt = nowMs();
            return;
        }
        default: return;
        }
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    int screenWidth_ = 0, screenHeight_ = 0;
    uint8_t damageEvent_ = 0;
    std::map<xcb_window_t, Geometry> geometries_;
    Target target_;
};

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long statusField(const std::string &status, std::string_view key)
{
    const size_t at = status.find(std::string(key) + ":");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + key.size() + 1);
}

// What the program's threads have used so far.
struct Usage {
    double cpuMs = 0;     // time on a CPU, in nanosecond steps
    long ticks = 0;       // utime + stime, in clock ticks, as top and ps see it
    long wakeups = 0;     // times any thread went to sleep and was woken again
    long mainWakeups = 0; // the same for the thread running the event loop
    long threads = 0;
};

Usage usageOf(pid_t pid)
{
    Usage usage;
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(process / "task", error)) {
        const long long ns = std::atoll(readFile(task.path() / "schedstat").c_str());
        usage.cpuMs += static_cast<double>(ns) / 1e6;
        const std::string status = readFile(task.path() / "status");
        const long switches = statusField(status, "voluntary_ctxt_switches");
        usage.wakeups += switches;
        if (task.path().filename() == std::to_string(pid))
            usage.mainWakeups = switches;
        ++usage.threads;
    }
    // Fields 14 and 15 of stat, counted after the command name, which may hold spaces.
    const std::string stat = readFile(process / "stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int number = 3; fields >> field && number <= 15; ++number) {
        if (number >= 14)
            usage.ticks += std::atol(field.c_str());
    }
    return usage;
}

// Libraries the launcher must never pull in: QtQuick and QML come only with a Designer
// plugin, and those cost start-up time and memory for nothing.
std::vector<std::string> forbiddenLibraries(pid_t pid)
{
    std::vector<std::string> found;
    std::istringstream maps(readFile("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        const std::string name = std::filesystem::path(path).filename();
        const bool forbidden = name.starts_with("libQt6Quick") || name.starts_with("libQt6Qml") ||
                               name.starts_with("libQt6Designer") ||
                               path.find("/plugins/designer/") != std::string::npos;
        if (forbidden && std::find(found.begin(), found.end(), path) == found.end())
            found.push_back(path);
    }
    return found;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Moves the pointer over the whole window in a grid and then away from it, so that
// every control under the grid sees the pointer enter and leave, as a user's would.
void sweepPointer(Watcher &watcher)
{
    const Target &target = watcher.target();
    constexpr int kSteps = 12;
    for (int row = 0; row < kSteps; ++row) {
        for (int column = 0; column < kSteps; ++column) {
            const int step = row % 2 ? kSteps - 1 - column : column;
            watcher.warpPointer(target.x + (2 * step + 1) * target.width / (2 * kSteps),
                                target.y + (2 * row + 1) * target.height / (2 * kSteps));
            watcher.pumpFor(15);
        }
    }
    const bool roomRight = target.x + target.width < watcher.screenWidth() - 1;
    watcher.warpPointer(roomRight ? watcher.screenWidth() - 1 : 0, watcher.screenHeight() - 1);
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    Watcher watcher;

    // No inherited descriptor of ours reaches the program, the X connection least of all.
    for (int fd = 3; fd < 1024; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0)
            fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }

    pid_t pid = 0;
    const double startedAt = nowMs();
    if (const int error =
            posix_spawn(&pid, options.program[0], nullptr, nullptr, options.program.data(), environ))
        fail(std::string("cannot start ") + options.program[0] + ": " + std::strerror(error));

    const double deadline = startedAt + options.timeoutSeconds * 1e3;
    while (!watcher.firstFrameAt) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail(std::string(options.program[0]) + " ended before it showed a window");
        if (nowMs() > deadline) {
            stop(pid);
            fail(watcher.mappedAt ? "the window was mapped but never fully drawn" : "no window was shown");
        }
        watcher.pump(50);
    }

    // Read at once, while the program is still where its first frame left it.
    const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    const std::vector<std::string> forbidden = forbiddenLibraries(pid);
    const Target &target = watcher.target();

    std::printf("map_ms %.2f\n", *watcher.mappedAt - startedAt);
    std::printf("first_damage_ms %.2f\n", *watcher.firstDamageAt - startedAt);
    std::printf("first_frame_ms %.2f\n", *watcher.firstFrameAt - startedAt);
    std::printf("window %dx%d+%d+%d\n", target.width, target.height, target.x, target.y);
    std::printf("vm_hwm_kib %ld\n", statusField(status, "VmHWM"));
    std::printf("vm_rss_kib %ld\n", statusField(status, "VmRSS"));
    std::printf("threads %ld\n", statusField(status, "Threads"));
    std::printf("forbidden_libraries %zu\n", forbidden.size());
    for (const std::string &path : forbidden)
        std::printf("forbidden %s\n", path.c_str());

    if (options.idleSeconds > 0) {
        if (options.hover) {
            watcher.pumpFor(500);
            const long before = watcher.damageEvents;
            sweepPointer(watcher);
            watcher.pumpFor(2000); // any fade started by the sweep has ended by now
            std::printf("hover_repaints %ld\n", watcher.damageEvents - before);
        }
        watcher.pumpFor(1000);
        const long repaintsBefore = watcher.damageEvents;
        const Usage before = usageOf(pid);
        watcher.pumpFor(options.idleSeconds * 1e3);
        const Usage after = usageOf(pid);
        std::printf("idle_seconds %.1f\n", options.idleSeconds);
        std::printf("idle_cpu_ms %.3f\n", after.cpuMs - before.cpuMs);
        std::printf("idle_ticks %ld\n", after.ticks - before.ticks);
        std::printf("idle_wakeups %ld\n", after.wakeups - before.wakeups);
        std::printf("idle_wakeups_main %ld\n", after.mainWakeups - before.mainWakeups);
        std::printf("idle_repaints %ld\n", watcher.damageEvents - repaintsBefore);
        std::printf("idle_threads %ld\n", after.threads);
    }
    std::fflush(stdout);
    stop(pid);
    return 0;
}
