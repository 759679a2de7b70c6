#pragma once

#include <string>
#include <vector>

namespace launcher::posix
{

// Starts the program at `path` (absolute, or relative to our current directory; never
// searched on PATH) with `argv`, in our current directory and with programEnvironment()
// (program_environment.h), and returns as soon as it is on its way. The program runs in
// its own session with /dev/null for all three standard descriptors, as a program
// started from a desktop has no console: it can neither block on our output nor keep it
// open after we end. It gets no other descriptor of ours, default signal dispositions
// and an empty signal mask; it is not our child, so it never becomes our zombie.
// Failures are silent.
void spawnDetached(const std::string &path, const std::vector<std::string> &argv);

} // namespace launcher::posix
