// The stand-in for the sibling programs and xdg-open: see stand_in.h for what it writes.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

// Appends one item to a comma-separated list.
void appendItem(std::string &list, const std::string &item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

std::string openDescriptors()
{
    std::string list;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return "?";
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != std::to_string(dirfd(dir)))
            appendItem(list, name);
    }
    closedir(dir);
    return list;
}

std::string linkTarget(const char *link)
{
    std::vector<char> buffer(65536);
    const ssize_t length = readlink(link, buffer.data(), buffer.size());
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string("?");
}

std::string fileId(const char *path)
{
    struct stat info {
    };
    if (stat(path, &info) != 0)
        return "?";
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string currentDirectory()
{
    // glibc finds a path longer than PATH_MAX too, by walking up, when it may allocate.
    char *path = getcwd(nullptr, 0);
    const std::string text = path ? path : "?";
    std::free(path);
    return text;
}

// When the kernel started this process, in clock ticks since boot.
std::string startTime()
{
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string value;
    for (int field = 3; field <= 22 && fields >> value; ++field) {
    }
    return value;
}

std::string blockedSignals()
{
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    std::string list;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&blocked, signalNumber) == 1)
            appendItem(list, std::to_string(signalNumber));
    return list;
}

std::string signalsNotDefault()
{
    std::string list;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        struct sigaction action {
        };
        if (sigaction(signalNumber, nullptr, &action) == 0 && action.sa_handler != SIG_DFL)
            appendItem(list, std::to_string(signalNumber));
    }
    return list;
}

std::string waitWhileHeld(const std::string &self)
{
    const std::string hold = self + ".hold";
    if (access(hold.c_str(), F_OK) != 0)
        return "no";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (access(hold.c_str(), F_OK) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return "timeout";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "released";
}

std::string readMode(const std::string &self)
{
    std::ifstream in(self + ".mode");
    std::string mode;
    in >> mode;
    return mode;
}

void printMuch(int fd)
{
    const std::string chunk(65536, 'x');
    for (int i = 0; i < 16; ++i)
        if (write(fd, chunk.data(), chunk.size()) < 0)
            return;
}

} // namespace

// In the sanitizer build the runtime would install its own signal handlers here before
// main() runs, and this program would report them as inherited.
extern "C" const char *__asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

int main(int argc, char *argv[])
{
    // Looked at first, before this program opens anything of its own.
    const std::string descriptors = openDescriptors();
    const std::string argv0 = argc > 0 ? argv[0] : "";
    std::string self = linkTarget("/proc/self/exe");
    if (self == "?")
        self = argv0; // a path too long for the kernel to tell
    const std::string held = waitWhileHeld(self);

    std::ostringstream text;
    text << "pid=" << getpid() << '\n'
         << "started=" << startTime() << '\n'
         << "name=" << self.substr(self.rfind('/') + 1) << '\n'
         << "path=" << self << '\n'
         << "exe_id=" << fileId("/proc/self/exe") << '\n'
         << "argv0=" << argv0 << '\n'
         << "argc=" << argc << '\n';
    for (int i = 1; i < argc; ++i)
        text << "arg" << i << '=' << argv[i] << '\n';
    text << "cwd=" << currentDirectory() << '\n'
         << "cwd_id=" << fileId(".") << '\n'
         << "cwd_writable=" << (access(".", W_OK) == 0 ? 1 : 0) << '\n'
         << "fds=" << descriptors << '\n'
         << "stdin=" << linkTarget("/proc/self/fd/0") << '\n'
         << "stdout=" << linkTarget("/proc/self/fd/1") << '\n'
         << "stderr=" << linkTarget("/proc/self/fd/2") << '\n'
         << "blocked=" << blockedSignals() << '\n'
         << "not_default=" << signalsNotDefault() << '\n'
         << "session=" << getsid(0) << '\n'
         << "held=" << held << '\n';
    for (char **variable = environ; *variable; ++variable)
        text << "env." << *variable << '\n';

    if (const char *records = std::getenv("STAND_IN_RECORDS"); records && *records) {
        // Written aside and renamed, so that a reader never sees half a record.
        const std::string base = std::string(records) + "/" + std::to_string(getpid());
        {
            std::ofstream out(base + ".tmp");
            out << text.str();
        }
        std::rename((base + ".tmp").c_str(), (base + ".run").c_str());
    }

    const std::string mode = readMode(self);
    if (mode == "exit")
        _exit(3);
    if (mode == "crash")
        std::abort();
    if (mode == "hang") {
        for (int slept = 0; slept < 600; ++slept)
            sleep(1);
    }
    if (mode == "print") {
        printMuch(STDOUT_FILENO);
        printMuch(STDERR_FILENO);
    }
    return 0;
}
