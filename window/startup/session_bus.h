#pragma once

// Which session bus the launcher's own process uses, decided before Qt asks D-Bus for
// one. D-Bus starts a bus of its own (dbus-launch, a dbus-daemon, a file under ~/.dbus,
// a socket in /tmp), which outlives us, for an address that says so ("autolaunch:", or
// "unixexec:", which runs a program) and where no address is set and the user's bus is
// not at $XDG_RUNTIME_DIR/bus. Those addresses are left out; where nothing reachable
// remains, the address "disabled:" tells D-Bus there is no bus. A bus that is there
// without starting anything (given by the address, or the user's at
// $XDG_RUNTIME_DIR/bus, as D-Bus itself finds it) is kept: a screen reader finds the
// window through it, if it answers D-Bus's sign-in and first call within half a second:
// a bus that takes connections and never answers would keep the window from showing for
// minutes, and is left out too. The programs the launcher starts get the address we were given.
#if defined(__unix__)
void chooseSessionBus();
#endif
