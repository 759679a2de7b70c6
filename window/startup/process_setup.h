#pragma once

// What the process puts right about itself before Qt, or anything else, opens a
// descriptor or reads the environment: called first thing in main.
//
// - Standard input, output and error, where whoever started us left them closed, become
//   /dev/null. Otherwise the first file opened takes the number: were it the X
//   connection at number 2, Qt's first warning would be written into the X protocol,
//   which then breaks, and the window never shows.
// - Without a session bus (DBUS_SESSION_BUS_ADDRESS unset or empty), Qt would ask
//   D-Bus for one, and D-Bus would start its own (dbus-launch, dbus-daemon, a socket in
//   /tmp), which outlives us. The address "disabled:" tells D-Bus there is none, for
//   this process only: the programs the launcher starts get the environment we were
//   started with.
#if defined(__unix__)
void prepareProcess();
#else
// Windows gives a windowed program no console to lose, and has no D-Bus.
inline void prepareProcess() {}
#endif
