#include "shell.h"

namespace launcher {
namespace {

class PosixShell final : public Shell {
public:
    void open(const ShellRequest &) override {}
};

} // namespace

Shell &systemShell()
{
    static PosixShell shell;
    return shell;
}

} // namespace launcher
