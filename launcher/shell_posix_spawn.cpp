#include "shell_posix_spawn.h"

#include "program_environment.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launcher::posix
{
namespace
{

// Only async-signal-safe calls from here on: the launcher has other threads, and after
// fork() their locks (malloc's among them) may be held forever in the copy.
void resetSignals()
{
    struct sigaction defaults {
    };
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, &defaults, nullptr); // refused for SIGKILL, SIGSTOP and libc's own: fine
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

bool keepOnlyStandardDescriptors(int highestDescriptor)
{
    // The lowest free number: one of the three itself when we were started without it.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0)
        return false;
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (dup2(devNull, standard) < 0)
            return false;
    if (close_range(3, ~0U, 0) != 0) {
        // Kernels before 5.9 have no close_range.
        for (int fd = 3; fd <= highestDescriptor; ++fd)
            close(fd);
    }
    return true;
}

[[noreturn]] void becomeMiddleProcess(const char *path, char *const argv[], char *const envp[],
                                      int highestDescriptor)
{
    // The middle process gives the program a session of its own and then leaves at once,
    // so the program is handed to init (or a subreaper) instead of becoming our child.
    setsid();
    resetSignals();
    if (!keepOnlyStandardDescriptors(highestDescriptor))
        _exit(127);
    const pid_t program = fork();
    if (program == 0) {
        execve(path, argv, envp);
        _exit(127);
    }
    _exit(program < 0 ? 127 : 0);
}

} // namespace

void spawnDetached(const std::string &path, const std::vector<std::string> &argv)
{
    // Everything that allocates happens before fork().
    std::vector<std::string> strings = argv;
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    const long openMax = sysconf(_SC_OPEN_MAX);
    const int highestDescriptor = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) - 1 : 65535;

    // Keep our own handlers from running in the copy before it has reset them.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t middle = fork();
    if (middle == 0)
        becomeMiddleProcess(path.c_str(), pointers.data(), programEnvironment(), highestDescriptor);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    if (middle < 0)
        return;
    // Reap the middle process by its pid only: any other child belongs to someone else.
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace launcher::posix
