// Stands in for the sibling programs and for xdg-open. Copied under each of their names,
// it writes down that it ran (name, arguments, current directory, environment) into its
// own file in $STAND_IN_RECORDS, never into the current directory, which may be read-only.
//
// A file "<own path>.mode" next to the copy changes how it ends after writing:
//   exit  - leaves at once with status 3
//   crash - aborts (the tests turn core dumps off)
//   hang  - sleeps until killed (at most ten minutes, so that a crashed test run
//           does not leave it behind for good)

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

extern char **environ;

namespace
{

std::string ownPath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string readMode(const std::string &self)
{
    std::ifstream in(self + ".mode");
    std::string mode;
    in >> mode;
    return mode;
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("?");
}

} // namespace

int main(int argc, char *argv[])
{
    const char *records = std::getenv("STAND_IN_RECORDS");
    const std::string self = ownPath();
    const std::string pid = std::to_string(getpid());
    if (records && *records) {
        std::ostringstream text;
        text << "pid=" << pid << '\n'
             << "name=" << self.substr(self.rfind('/') + 1) << '\n'
             << "path=" << self << '\n'
             << "argv0=" << (argc > 0 ? argv[0] : "") << '\n'
             << "argc=" << argc << '\n';
        for (int i = 1; i < argc; ++i)
            text << "arg" << i << '=' << argv[i] << '\n';
        text << "cwd=" << currentDirectory() << '\n'
             << "cwd_writable=" << (access(".", W_OK) == 0 ? 1 : 0) << '\n';
        for (char **variable = environ; *variable; ++variable)
            text << "env." << *variable << '\n';
        // Written aside and renamed, so that a reader never sees half a record.
        const std::string base = std::string(records) + "/" + pid;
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
    return 0;
}
