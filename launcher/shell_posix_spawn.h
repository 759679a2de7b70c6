#pragma once

#include <string>
#include <vector>

namespace launcher::posix
{

// Starts `program` (an absolute path, never searched on PATH) with `arguments` after argv[0],
// in our current directory and environment, and returns as soon as it is on its way.
// The program runs in its own session with standard input from /dev/null, our standard
// output and error, no other descriptor of ours, default signal dispositions and an empty
// signal mask; it is not our child, so it never becomes our zombie. Failures are silent.
void spawnDetached(const std::string &program, const std::vector<std::string> &arguments);

} // namespace launcher::posix
