#include "standin_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace launcher::testing
{
namespace
{

std::string readFile(const fs::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ProbeRecord parseRecord(const fs::path &path)
{
    ProbeRecord record;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        record[line.substr(0, equals)] = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    return record;
}

template <typename Done> bool pollUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

void StandInFixture::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "launcher-shell-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "KAVORIN");
    fs::create_directory(root_ / "bin");

    previousDir_ = fs::current_path();
    fs::current_path(root_);
    previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (root_ / "bin").c_str(), 1);

    // What a busy launcher has about it and its programs must not get: an inheritable
    // descriptor, a blocked signal and an ignored one.
    strayDescriptor_ = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(strayDescriptor_, 2);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &previousMask_);
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR2, &ignore, &previousUsr2_);
}

void StandInFixture::TearDown()
{
    sigaction(SIGUSR2, &previousUsr2_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    if (strayDescriptor_ >= 0)
        close(strayDescriptor_);
    setenv("PATH", previousPath_.c_str(), 1);
    fs::current_path(previousDir_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void StandInFixture::installProbe(const fs::path &relative, fs::perms perms)
{
    fs::create_directories((root_ / relative).parent_path());
    fs::copy_file(PROBE_CHILD_PATH, root_ / relative);
    fs::permissions(root_ / relative, perms);
}

void StandInFixture::capturingOutput(const std::function<void()> &act)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // Plain dup(): more inheritable descriptors that the program must not see.
    const int saved[] = {dup(STDIN_FILENO), dup(STDOUT_FILENO), dup(STDERR_FILENO)};
    // Our standard input is not /dev/null here, so the program's can only be by intent.
    const int input = ::open(PROBE_CHILD_PATH, O_RDONLY);
    const int capture = ::open((root_ / "printed.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(input, STDIN_FILENO);
    dup2(capture, STDOUT_FILENO);
    dup2(capture, STDERR_FILENO);
    close(input);
    close(capture);

    act();

    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        dup2(saved[fd], fd);
        close(saved[fd]);
    }
}

void StandInFixture::shellOpen(const std::string &target)
{
    capturingOutput([&] {
        systemShell().open(ShellRequest{0x4c0ffee, "open", target, std::nullopt, std::nullopt, kShowRestore});
    });
}

std::string StandInFixture::printed() const
{
    return readFile(root_ / "printed.txt");
}

std::vector<ProbeRecord> StandInFixture::records() const
{
    std::vector<ProbeRecord> found;
    for (const auto &entry : fs::directory_iterator(root_)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("probe-") && name.ends_with(".txt"))
            found.push_back(parseRecord(entry.path()));
    }
    return found;
}

std::vector<ProbeRecord> StandInFixture::waitForRecords(std::size_t count) const
{
    pollUntil([&] { return records().size() >= count; });
    return records();
}

std::vector<std::string> StandInFixture::children()
{
    std::vector<std::string> found;
    const std::string self = std::to_string(getpid());
    for (const auto &entry : fs::directory_iterator("/proc")) {
        // "pid (comm) state ppid ...", where comm may itself hold spaces and parentheses.
        const std::string stat = readFile(entry.path() / "stat");
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(nameEnd + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self)
            found.push_back(entry.path().filename().string() + " " + state);
    }
    return found;
}

std::vector<std::string> StandInFixture::childrenAfterSettling()
{
    // A zombie never goes away by itself, so waiting here only excuses a child on its way out.
    pollUntil([] { return children().empty(); });
    return children();
}

} // namespace launcher::testing
