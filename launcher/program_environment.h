#pragma once

namespace launcher::posix
{

// The environment the programs the launcher starts are given: the one the process had
// when keepProgramEnvironment() was called, less what identifies the launcher's own
// start (DESKTOP_STARTUP_ID, XDG_ACTIVATION_TOKEN), or its current one if it never was.
// The process may then set variables for itself alone (for Qt, say) without any of them
// reaching those programs. Call it once, before other threads exist.
void keepProgramEnvironment();
char *const *programEnvironment();

} // namespace launcher::posix
