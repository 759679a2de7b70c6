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
  text PAGE NAME ROLE
                   prints the text of the object of that name and role on that page, as a
                   screen reader reads it (a list's value where it has no selection)
  frame            the window's top-level object:
                   "<role>|<name>|<x>,<y>,<width>,<height>|<showing or hidden>"
  at X Y           the object a reader's pointer review finds at that point of the screen,
                   "<role>|<name>", going down to the deepest showing object there but
                   not into a tab
  lines PAGE NAME ROLE
                   per line of the text of that object, where its first character is:
                   "<offset>|<x>,<y>,<width>,<height>"
  readall          reads the text of every object as a screen reader's review does: all of
                   it, each character's place, and the word and line at every offset
  listen           prints "ready", then one line per event a screen reader speaks from,
                   "<event>|<role>|<name>|<page>|<actions>", until it is ended
  review PAGE      a screen reader's review of PAGE from what it keeps: prints "ready";
                   from the first focus on another page on, at each focus
                   "focus|<role>|<name>|<page>", then "kept|<role>|<name>|<kept>|<now>"
                   per object of PAGE with the states kept of it and those it has now
                   ("visible", "showing"), then "end"; until it is ended
"""
import sys
import time

import pyatspi
from gi.repository import Gio, GLib


def launcher():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(200):
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Project2":
                return app
        time.sleep(0.1)
    sys.exit("no application Project2 on the accessibility bus")


def is_page(accessible):
    """A page of the page control: a panel in the pane beside the tab strip, named as a tab
    of that strip."""
    if accessible.getRole() != pyatspi.ROLE_PANEL or accessible.parent is None:
        return False
    control = accessible.parent.parent
    if control is None:
        return False
    for index in range(control.childCount):
        strip = control.getChildAtIndex(index)
        if strip is not None and strip.getRole() == pyatspi.ROLE_PAGE_TAB_LIST:
            return any(strip.getChildAtIndex(i).name == accessible.name for i in range(strip.childCount))
    return False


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
        if is_page(child):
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
        if is_page(node):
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
    return (text or "").replace("\r", "\\r").replace("\n", "\\n")


def tree():
    for node, page in walk(launcher()):
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        print("|".join([one_line(page), node.getRoleName(), one_line(node.name),
                        one_line(node.description), one_line(labelled_by(node)),
                        ",".join(actions(node)), "showing" if showing else "hidden"]))


def named(page, name, role):
    for node, on in walk(launcher(), only=page):
        if on == page and one_line(node.name) == name and node.getRoleName() == role:
            return node
    sys.exit(f"no {role} named {name} on the page {page}")


def press(page, name, role):
    named(page, name, role).queryAction().doAction(0)


def text(page, name, role):
    try:
        shown = named(page, name, role).queryText()
    except NotImplementedError:
        sys.exit(f"the {role} named {name} has no text")
    print(one_line(shown.getText(0, -1)))


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return f"{box.x},{box.y},{box.width},{box.height}"


def frame():
    top = launcher().getChildAtIndex(0)
    showing = top.getState().contains(pyatspi.STATE_SHOWING)
    print("|".join([top.getRoleName(), one_line(top.name), extents(top), "showing" if showing else "hidden"]))


def at(x, y):
    node = launcher().getChildAtIndex(0)
    for _ in range(32):
        # As a reader's pointer review does, a tab is taken as one thing, whatever lies in it.
        if node.getRole() == pyatspi.ROLE_PAGE_TAB:
            break
        inner = node.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if inner is None or inner == node or not inner.getState().contains(pyatspi.STATE_SHOWING):
            break
        node = inner
    print("|".join([node.getRoleName(), one_line(node.name)]))


def lines(page, name, role):
    shown = named(page, name, role).queryText()
    whole = shown.getText(0, -1)
    starts = [0] + [i + 1 for i, c in enumerate(whole) if c == "\n" and i + 1 < len(whole)]
    for offset in starts:
        box = shown.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        print(f"{offset}|{box[0]},{box[1]},{box[2]},{box[3]}")


def readall():
    for node, _ in walk(launcher()):
        try:
            shown = node.queryText()
        except NotImplementedError:
            continue
        count = shown.characterCount
        shown.getText(0, -1)
        for offset in range(count + 1):
            shown.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_LINE_START):
                shown.getTextAtOffset(offset, boundary)
    print("read")


# What a screen reader speaks from: a new focus (and the active descendant a container
# points it to), a list's changed selection or value, a state that hides or shows, and
# the window it takes for the active one.
EVENTS = [
    "object:state-changed:focused",
    "object:active-descendant-changed",
    "object:selection-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-value",
    "object:state-changed:selected",
    "object:state-changed:showing",
    "window:activate",
    "window:deactivate",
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


def review(reviewed):
    """Keeps what it learns as a screen reader does: libatspi caches the states it read
    while its own main loop runs and from then on changes them only as events say."""
    app = launcher()
    started = False

    # What each has now is asked of the launcher past the cache (clearing it would end
    # the caching of what is read again).
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    told = (("visible", pyatspi.STATE_VISIBLE), ("showing", pyatspi.STATE_SHOWING))

    def kept_and_now(node):
        kept = node.getState()
        words = bus.call_sync(node.app.bus_name, node.path, "org.a11y.atspi.Accessible", "GetState", None,
                              GLib.VariantType("(au)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        now = [bool(words[int(state) // 32] & (1 << (int(state) % 32))) for _, state in told]
        return [",".join(name for name, state in told if kept.contains(state)),
                ",".join(name for (name, _), has in zip(told, now) if has)]

    def focused(event):
        nonlocal started
        source = event.source
        if source is None or not event.detail1:
            return
        try:
            if source.getApplication() != app:
                return
            page = page_of(source)
            # The first reading of the page is while another page shows, as a reader
            # meets a page's controls when the user went on before reviewing them.
            started = started or page not in ("", reviewed)
            if not started:
                return
            print("|".join(["focus", source.getRoleName(), one_line(source.name), one_line(page)]))
            for node, on in walk(app, only=reviewed):
                if on == reviewed:
                    print("|".join(["kept", node.getRoleName(), one_line(node.name)] + kept_and_now(node)))
            print("end", flush=True)
        except Exception as error:  # an object gone as the event arrives
            print(f"gone|{event.type}|{error}", flush=True)

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    print("ready", flush=True)
    pyatspi.Registry.start(gil=False)


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else "tree"
    if command == "find":
        launcher()
    elif command == "tree":
        tree()
    elif command == "press" and len(sys.argv) > 2 and (len(sys.argv) - 2) % 3 == 0:
        for first in range(2, len(sys.argv), 3):
            press(*sys.argv[first:first + 3])
    elif command == "text" and len(sys.argv) == 5:
        text(*sys.argv[2:])
    elif command == "frame":
        frame()
    elif command == "at" and len(sys.argv) == 4:
        at(int(sys.argv[2]), int(sys.argv[3]))
    elif command == "lines" and len(sys.argv) == 5:
        lines(*sys.argv[2:])
    elif command == "readall":
        readall()
    elif command == "listen":
        listen()
    elif command == "review" and len(sys.argv) == 3:
        review(sys.argv[2])
    else:
        sys.exit(__doc__)
