#pragma once

// Child processes for the tests that drive real programs: started with a chosen
// environment and folder, always killed and reaped, whatever way a test ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace support
{

using namespace std::chrono_literals;
using Environment = std::map<std::string, std::string>;

struct SpawnSpec {
    std::vector<std::string> argv; // argv[0]: an absolute path, or a name looked up on our PATH
    Environment env;               // the whole environment; nothing of ours leaks through
    std::filesystem::path cwd;     // empty: ours; any depth
    std::filesystem::path out;     // standard output and error; empty: /dev/null
    std::filesystem::path err;
    std::vector<int> keepDescriptors; // passed on under the same numbers
    std::optional<uid_t> user;        // run as this user and group (only when we are root)
    std::vector<int> closedStandard;  // of 0, 1 and 2: left closed, as `2>&-` in a shell
    // Where set, standard output and error both go into it (a pipe, as `2>&1 | ...` in a
    // shell) instead of `out` and `err`.
    int outputDescriptor = -1;
    // Where set, the most descriptors it may hold, as `ulimit -n` in a shell.
    std::optional<unsigned> openFilesLimit;
};

class Child
{
public:
    Child() = default;
    explicit Child(const SpawnSpec &spec);
    Child(Child &&other) noexcept;
    Child &operator=(Child &&other) noexcept;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child();

    pid_t pid() const { return pid_; }
    bool running();
    // The raw wait status once the child has ended within `timeout`.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    // SIGKILL to its process group, then reaped.
    void stop();
    // SIGTERM first, so that it can clean up after itself (an X server its socket and
    // lock file); SIGKILL if it has not ended within `grace`.
    void terminate(std::chrono::milliseconds grace = 3s);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Finished {
    int status = -1; // raw wait status
    bool timedOut = false;
    std::string out;
    std::string err;
    bool ok() const;
};

// Runs a tool to its end (killed after `timeout`), capturing what it prints.
Finished run(const std::vector<std::string> &argv, const Environment &env,
             std::chrono::milliseconds timeout = 15s);

std::string describeStatus(int status);

// The first executable `name` on our own PATH; throws when there is none.
std::string which(const std::string &name);

// Adopt every orphaned descendant (the launcher's programs are handed to init otherwise),
// so that the tests can find them and kill them at the end.
void becomeSubreaper();
// Kills and reaps every child of ours except those in `keep`.
void killOtherChildren(const std::vector<pid_t> &keep = {});

struct ProcessInfo {
    pid_t pid = 0;
    char state = '?';
    std::string name;
};
// The children of `parent`, from /proc.
std::vector<ProcessInfo> childrenOf(pid_t parent);
// The descriptors a process holds, from /proc/<pid>/fd.
std::size_t descriptorCount(pid_t pid);

} // namespace support
