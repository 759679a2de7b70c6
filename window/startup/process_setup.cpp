#include "startup/process_setup.h"

#include "launcher/program_environment.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace
{

void openStandardDescriptors()
{
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(standard, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is `standard` itself: those below it are open by now.
        // Without a /dev/null (a bare chroot), the root folder holds the place just as
        // well: reading and writing it fail harmlessly.
        if (open("/dev/null", standard == STDIN_FILENO ? O_RDONLY : O_WRONLY) < 0)
            open("/", O_RDONLY | O_DIRECTORY);
    }
}

} // namespace

void prepareProcess()
{
    openStandardDescriptors();
    launcher::posix::keepProgramEnvironment();
    // Set but empty, D-Bus starts a bus of its own all the same.
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
