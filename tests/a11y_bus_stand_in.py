#!/usr/bin/python3
"""A stand-in for at-spi-bus-launcher whose bus hangs: it takes the name org.a11y.Bus on
the session bus and answers GetAddress with the address it is given.

  a11y_bus_stand_in.py ADDRESS
                   prints "ready" once the name is its own, and "asked" each time the
                   address is asked for, just before the answer goes
"""
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.a11y.Bus">
  <method name="GetAddress"><arg type="s" direction="out"/></method>
</interface></node>"""


def main(address):
    loop = GLib.MainLoop()
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]

    def called(connection, sender, path, name, method, parameters, invocation):
        print("asked", flush=True)
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def connected(connection, name):
        connection.register_object("/org/a11y/bus", interface, called, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, connected,
                     lambda connection, name: print("ready", flush=True), lambda connection, name: loop.quit())
    loop.run()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
