// A stand-in for a sibling program (and for xdg-open): it writes down what it was given
// into probe-<pid>.txt in its current directory, so the tests can see how it was started.
// While a file named "hold" exists there it waits (at most 10 s) before writing.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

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
        if (name == "." || name == ".." || name == std::to_string(dirfd(dir)))
            continue;
        appendItem(list, name);
    }
    closedir(dir);
    return list;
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

bool waitWhileHeld()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::exists("hold")) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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
    const std::string held = waitWhileHeld() ? "released" : "timeout";

    const std::string pid = std::to_string(getpid());
    const std::string temporary = ".probe-" + pid + ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary);
        out << "program=" << std::filesystem::path(argv[0]).filename().string() << '\n'
            << "argv0=" << argv[0] << '\n'
            << "argc=" << argc << '\n';
        for (int i = 1; i < argc; ++i)
            out << "arg" << i << '=' << argv[i] << '\n';
        out << "cwd=" << std::filesystem::current_path().string() << '\n'
            << "fds=" << descriptors << '\n'
            << "stdin=" << std::filesystem::read_symlink("/proc/self/fd/0", error).string() << '\n'
            << "blocked=" << blockedSignals() << '\n'
            << "notDefault=" << signalsNotDefault() << '\n'
            << "session=" << getsid(0) << '\n'
            << "held=" << held << '\n';
    }
    // Renamed into place so that a reader never sees half a record.
    std::filesystem::rename(temporary, "probe-" + pid + ".txt");
    return 0;
}
