#!/usr/bin/python3
"""Prints the push buttons of the launcher's window as an AT-SPI client finds them, one
"<role>|<name>|<actions>" line each, and with "press" presses the one named by the
second argument through its first action."""
import sys
import time

import pyatspi


def buttons(accessible, depth=0):
    if depth > 4:
        return
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        if "button" in child.getRoleName():
            yield child
        yield from buttons(child, depth + 1)


def launcher():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Project2":
                return app
        time.sleep(0.1)
    sys.exit("no application Project2 on the accessibility bus")


def actions(button):
    try:
        action = button.queryAction()
    except NotImplementedError:
        return action, []
    return action, [action.getName(i) for i in range(action.nActions)]


found = list(buttons(launcher()))
for button in found:
    print(f"{button.getRoleName()}|{button.name}|{','.join(actions(button)[1])}")
if len(sys.argv) > 2 and sys.argv[1] == "press":
    for button in found:
        if button.name == sys.argv[2]:
            action, names = actions(button)
            action.doAction(0)
