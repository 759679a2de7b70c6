#include "standin_fixture.h"

#include "launcher/shell.h"
#include "testing/long_paths.h"
#include "testing/process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support
{

void StandInFixture::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "launcher-shell-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    recordsDir_ = root_ / "records";
    for (const char *folder : {"KAVORIN", "bin", "records"})
        fs::create_directory(root_ / folder);

    previousDir_ = fs::current_path();
    fs::current_path(root_);
    previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (root_ / "bin").c_str(), 1);
    setenv("STAND_IN_RECORDS", recordsDir_.c_str(), 1);
    becomeSubreaper();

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
    killOtherChildren();
    sigaction(SIGUSR2, &previousUsr2_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    if (strayDescriptor_ >= 0)
        close(strayDescriptor_);
    unsetenv("STAND_IN_RECORDS");
    setenv("PATH", previousPath_.c_str(), 1);
    fs::current_path(previousDir_);
    removeTree(root_);
}

void StandInFixture::installProbe(const fs::path &relative, fs::perms perms)
{
    installStandIn(root_ / relative, perms);
}

void StandInFixture::capturingOutput(const std::function<void()> &act)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // Plain dup(): more inheritable descriptors that the program must not see.
    const int saved[] = {dup(STDIN_FILENO), dup(STDOUT_FILENO), dup(STDERR_FILENO)};
    // None of the three is /dev/null here, so the program's can only be by intent.
    const int input = ::open("/proc/self/exe", O_RDONLY);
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
        launcher::systemShell().open(launcher::ShellRequest{0x4c0ffee, "open", target, std::nullopt,
                                                            std::nullopt, launcher::kShowRestore});
    });
}

std::string StandInFixture::printed() const
{
    std::ifstream in(root_ / "printed.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Record> StandInFixture::records() const
{
    return readRecords(recordsDir_);
}

std::vector<Record> StandInFixture::waitForRecords(std::size_t count) const
{
    return support::waitForRecords(recordsDir_, count);
}

std::vector<std::string> StandInFixture::children()
{
    std::vector<std::string> found;
    for (const ProcessInfo &child : childrenOf(getpid()))
        found.push_back(std::to_string(child.pid) + " " + child.state);
    return found;
}

std::vector<std::string> StandInFixture::childrenBesidesPrograms() const
{
    const std::vector<Record> all = records();
    std::vector<std::string> found;
    for (const ProcessInfo &child : childrenOf(getpid())) {
        const std::string pid = std::to_string(child.pid);
        if (std::none_of(all.begin(), all.end(), [&](const Record &r) { return field(r, "pid") == pid; }))
            found.push_back(pid + " " + child.state);
    }
    return found;
}

} // namespace support
