#include "process.h"

#include "long_paths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace support
{
namespace
{

std::runtime_error failure(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

std::vector<std::string> flatten(const Environment &env)
{
    std::vector<std::string> lines;
    for (const auto &[key, value] : env)
        lines.push_back(key + "=" + value);
    return lines;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

int openOr(const fs::path &path, int flags)
{
    return ::open(path.empty() ? "/dev/null" : path.c_str(), flags | O_CLOEXEC, 0644);
}

// Everything is prepared before fork(): the child only makes system calls.
pid_t forkExec(const SpawnSpec &spec, int outFd, int errFd)
{
    std::vector<std::string> argv = spec.argv;
    argv[0] = argv[0].find('/') == std::string::npos ? which(argv[0]) : argv[0];
    std::vector<std::string> envLines = flatten(spec.env);
    std::vector<char *> argvPtrs = pointers(argv);
    std::vector<char *> envPtrs = pointers(envLines);
    std::vector<int> keep = spec.keepDescriptors;
    std::sort(keep.begin(), keep.end());
    const std::vector<std::string> cwdSteps =
        spec.cwd.empty() ? std::vector<std::string>{} : chdirSteps(spec.cwd);
    const int inFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0)
        throw failure("fork");
    if (pid == 0) {
        // Dies with the test, and can be killed as a group with whatever it starts itself.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(126);
        setpgid(0, 0);
        struct rlimit noCore {
            0, 0
        };
        setrlimit(RLIMIT_CORE, &noCore);
        if (spec.openFilesLimit) {
            const struct rlimit files {
                *spec.openFilesLimit, *spec.openFilesLimit
            };
            if (setrlimit(RLIMIT_NOFILE, &files) != 0)
                _exit(126);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const std::string &step : cwdSteps)
            if (chdir(step.c_str()) != 0)
                _exit(126);
        if (spec.user) {
            if (setgroups(0, nullptr) != 0 || setresgid(*spec.user, *spec.user, *spec.user) != 0 ||
                setresuid(*spec.user, *spec.user, *spec.user) != 0)
                _exit(126);
        }
        dup2(inFd, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        for (int fd : spec.closedStandard)
            close(fd);
        int from = 3;
        for (int fd : keep) {
            fcntl(fd, F_SETFD, 0);
            if (fd > from)
                close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd - 1), 0);
            from = fd + 1;
        }
        close_range(static_cast<unsigned>(from), ~0U, 0);
        execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
        _exit(127);
    }
    close(inFd);
    return pid;
}

std::optional<int> waitWithin(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

bool Finished::ok() const
{
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Child::Child(const SpawnSpec &spec)
{
    const int outFd = spec.outputDescriptor >= 0 ? fcntl(spec.outputDescriptor, F_DUPFD_CLOEXEC, 3)
                                                 : openOr(spec.out, O_WRONLY | O_CREAT | O_TRUNC);
    const int errFd = spec.err == spec.out || spec.outputDescriptor >= 0
                          ? outFd
                          : openOr(spec.err, O_WRONLY | O_CREAT | O_TRUNC);
    if (outFd < 0 || errFd < 0)
        throw failure("cannot open the output files of " + spec.argv.at(0));
    pid_ = forkExec(spec, outFd, errFd);
    close(outFd);
    if (errFd != outFd)
        close(errFd);
}

Child::Child(Child &&other) noexcept : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

Child &Child::operator=(Child &&other) noexcept
{
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
        status_ = other.status_;
    }
    return *this;
}

Child::~Child()
{
    stop();
}

bool Child::running()
{
    if (pid_ <= 0 || status_)
        return false;
    status_ = waitWithin(pid_, 0ms);
    return !status_;
}

std::optional<int> Child::waitExit(std::chrono::milliseconds timeout)
{
    if (pid_ > 0 && !status_)
        status_ = waitWithin(pid_, timeout);
    return status_;
}

void Child::stop()
{
    if (pid_ <= 0)
        return;
    kill(-pid_, SIGKILL);
    if (!status_) {
        kill(pid_, SIGKILL);
        status_ = waitWithin(pid_, 10s);
    }
    pid_ = -1;
}

void Child::terminate(std::chrono::milliseconds grace)
{
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGTERM);
        status_ = waitWithin(pid_, grace);
    }
    stop();
}

Finished run(const std::vector<std::string> &argv, const Environment &env, std::chrono::milliseconds timeout)
{
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw failure("pipe");
    SpawnSpec spec;
    spec.argv = argv;
    spec.env = env;
    const pid_t pid = forkExec(spec, outPipe[1], errPipe[1]);
    close(outPipe[1]);
    close(errPipe[1]);

    Finished result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int stillOpen = 2;
    while (stillOpen > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --stillOpen;
            }
        }
    }
    for (const pollfd &fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    const auto status = waitWithin(pid, result.timedOut ? 10s : timeout);
    result.status = status.value_or(-1);
    if (!status) {
        kill(pid, SIGKILL);
        waitWithin(pid, 10s);
        result.timedOut = true;
    }
    return result;
}

std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

std::string which(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder[0] != '/')
            continue;
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    throw std::runtime_error(name + " is not on PATH");
}

void becomeSubreaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

std::vector<ProcessInfo> childrenOf(pid_t parent)
{
    std::vector<ProcessInfo> found;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
        const std::size_t nameStart = stat.find('('), nameEnd = stat.rfind(')');
        if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd + 4 > stat.size())
            continue;
        std::istringstream rest(stat.substr(nameEnd + 2));
        char state = '?';
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent)
            found.push_back({std::stoi(name), state, stat.substr(nameStart + 1, nameEnd - nameStart - 1)});
    }
    return found;
}

void killOtherChildren(const std::vector<pid_t> &keep)
{
    // A killed child may have been a parent in turn; its orphans come to us, so repeat.
    for (int round = 0; round < 50; ++round) {
        bool any = false;
        for (const ProcessInfo &child : childrenOf(getpid())) {
            if (std::find(keep.begin(), keep.end(), child.pid) != keep.end())
                continue;
            any = true;
            kill(child.pid, SIGKILL);
            waitWithin(child.pid, 2s);
        }
        if (!any)
            return;
    }
}

std::size_t descriptorCount(pid_t pid)
{
    std::error_code error;
    std::size_t count = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
         !error && it != fs::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

} // namespace support
