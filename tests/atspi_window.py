#!/usr/bin/python3
"""The launcher's window as a screen reader meets it through AT-SPI.

  find             ends well once the launcher is on the accessibility bus
  tree             one line per object of the window:
                   "<page>|<role>|<name>|<description>|<labelled by>|<actions>|<showing>"
                   where <page> is the name of the page the object lies on (empty
                   outside the pages) and <labelled by> the names its relations give
  press PAGE NAME ROLE [PAGE NAME ROLE ...]
                   does the first action of the object of that name and role on that
                   page (line breaks in NAME as in the tree), for each in turn
  listen           prints "ready", then one line per event a screen reader speaks from,
                   "<event>|<role>|<name>|<page>|<actions>", until it is ended
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def launcher():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(200):
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Project2":
                return app
        time.sleep(0.1)
    sys.exit("no application Project2 on the accessibility bus")


def walk(accessible, page="", depth=0, only=None):
    """Each object below `accessible` with the name of the page it lies on (empty outside
    the pages); with `only`, the pages of other names are passed by."""
    if depth > 12:
        return
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        child_page = page
        # A page below the page control's own pane; the tabs of the tab strip have no children.
        if child.getRole() == pyatspi.ROLE_PAGE_TAB and child.childCount > 0:
            child_page = child.name
            if only is not None and child_page != only:
                continue
        yield child, child_page
        yield from walk(child, child_page, depth + 1, only)


def page_of(accessible):
    """The name of the page an object lies on, for an object met outside a walk."""
    node = accessible
    for _ in range(16):
        if node is None:
            return ""
        if node.getRole() == pyatspi.ROLE_PAGE_TAB and node.childCount > 0:
            return node.name
        node = node.parent
    return ""


def actions(accessible):
    """Each action's name, with its key binding in brackets where it has one."""
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    named = []
    for i in range(action.nActions):
        binding = action.getKeyBinding(i)
        named.append(action.getName(i) + (f"({binding})" if binding else ""))
    return named


def labelled_by(accessible):
    """The labels a screen reader says for an object: those its relations name, but
    not the group around it, which it says as the place the object is in."""
    ancestors = []
    node = accessible.parent
    while node is not None and len(ancestors) < 32:
        ancestors.append(node)
        node = node.parent
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
            names += [t.name for t in targets if t not in ancestors]
    return ",".join(names)


def one_line(text):
    return (text or "").replace("\r", "").replace("\n", "\\n")


def tree():
    for node, page in walk(launcher()):
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        print("|".join([one_line(page), node.getRoleName(), one_line(node.name),
                        one_line(node.description), one_line(labelled_by(node)),
                        ",".join(actions(node)), "showing" if showing else "hidden"]))


def press(page, name, role):
    for node, on in walk(launcher(), only=page):
        if on == page and one_line(node.name) == name and node.getRoleName() == role:
            node.queryAction().doAction(0)
            return
    sys.exit(f"no {role} named {name} on the page {page}")


# What a screen reader speaks from: a new focus (and the active descendant a container
# points it to), a list's changed selection or value, and a state that hides or shows.
EVENTS = [
    "object:state-changed:focused",
    "object:active-descendant-changed",
    "object:selection-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-value",
    "object:state-changed:selected",
    "object:state-changed:showing",
]


def listen():
    app = launcher()
    loop = GLib.MainLoop()

    def heard(event):
        source = event.source
        if source is None:
            return
        try:
            if source.getApplication() != app:
                return
            subject = source
            if event.type.startswith("object:active-descendant-changed") and event.any_data:
                subject = event.any_data
            detail = event.type
            if event.type.startswith("object:state-changed"):
                detail += f":{event.detail1}"
            print("|".join([detail, subject.getRoleName(), one_line(subject.name),
                            one_line(page_of(subject)), ",".join(actions(subject))]), flush=True)
        except Exception as error:  # an object gone as the event arrives
            print(f"gone|{event.type}|{error}", flush=True)

    pyatspi.Registry.registerEventListener(heard, *EVENTS)
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else "tree"
    if command == "find":
        launcher()
    elif command == "tree":
        tree()
    elif command == "press" and len(sys.argv) > 2 and (len(sys.argv) - 2) % 3 == 0:
        for first in range(2, len(sys.argv), 3):
            press(*sys.argv[first:first + 3])
    elif command == "listen":
        listen()
    else:
        sys.exit(__doc__)
