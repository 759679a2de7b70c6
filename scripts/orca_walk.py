#!/usr/bin/python3
"""Walks the launcher's window with Orca, as a blind Russian-speaking user does, and prints
what Orca says at each step.

  scripts/orca_walk.py [--program PATH] [--scale FACTOR] [--keep] [--only STEP ...]

Everything runs in a temporary folder of its own: a Russian locale made there
(ru_RU.UTF-8), a virtual X server, openbox, a session bus with the accessibility bus,
speech-dispatcher, Orca (desktop keyboard layout, mouse review on, key echo off) and the
launcher (by default build/window/Project2). The keys go in through the X server, as
a keyboard's do; the pointer is moved the same way for mouse review. What Orca says is
read from speech-dispatcher's log: each message Orca hands it, as it comes. Orca's own
debug log and the others' are kept with --keep.

With --mouse-minimize the window is minimized by a click of the mouse on Свернуть
rather than by Orca's own click from flat review: after Orca's click Orca keeps its focus
in the window it clicked, taking the other window's activation for its own doing.

Installs nothing: the packages are `scripts/deps.sh walk`'s. A tool to run by hand, not a
test: between keys it waits until Orca has been quiet for a second and a half.
"""
import argparse
import html
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CAPTION = "KAVORIN Zumtrix Бесплатная 1.2"

# Orca started without /usr/bin/orca, which refuses to start beside another user's Orca
# (or another walk's) and looks for them through a shell; its two other shell calls
# only read a process's command line, read here from /proc.
ORCA = r"""
import os, subprocess, sys
def cmdline(pid):
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""
def getoutput(command):
    if command.startswith("cat /proc/"):
        return cmdline(command.split("/")[2])
    raise OSError("no shell here: " + command)
subprocess.getoutput = getoutput
from orca import debug
debug.getCmdline = cmdline
debug.pidOf = lambda name: []
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w")
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {
    "enableMouseReview": True,
    "enableKeyEcho": False,
    "enableEchoByCharacter": False,
    "enableEchoByWord": False,
    "enableTutorialMessages": False,
    "keyboardLayout": 1,
})
sys.exit(orca.main())
"""

# Another window of the desktop, under the launcher's: where the keyboard goes once the
# launcher is minimized. Orca hears the keys through the toolkit of the window that has
# them; with no accessible window left it would hear none.
OTHER = r"""
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
window = Gtk.Window(title="Другое окно")
window.add(Gtk.Label(label="Текст другого окна"))
window.set_default_size(320, 120)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""

# Points of the window in the design's pixels, from its top left corner: what mouse
# review is pointed at.
POINTS = {
    "Лайки": (240, 200),
    "the speed list": (78, 428),
    "Выберите скорость накрутки:": (78, 282),
    "the picture link Вход на сайт Zumtrix": (315, 99),
    "the caption Скорость": (78, 307),
    "Обновление": (536, 189),
    "Получить, under the speed list": (78, 500),
}
# Pressed with the mouse where Orca's own click does not reach.
BUTTONS = {"Свернуть": (558, 15)}


class Walk:
    def __init__(self, folder, program, scale):
        self.folder = folder
        self.children = []
        self.scale = scale
        self.program = program
        self.env = {}
        self.said = 0  # speech messages already printed

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def start(self, name, argv, env=None, **kw):
        log = open(self.path("logs", name + ".log"), "w")
        child = subprocess.Popen(argv, env=env or self.env, stdout=log, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, **kw)
        self.children.append((name, child))
        return child

    def wait_for(self, what, check, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if check():
                return True
            time.sleep(0.1)
        sys.exit(f"gave up waiting for {what}; logs in {self.folder}/logs")

    def up(self):
        for sub in ("logs", "home", "run", "config", "cache", "data", "locale", "speechd", "orca", "work/KAVORIN"):
            os.makedirs(self.path(sub), mode=0o700, exist_ok=True)
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", self.path("locale", "ru_RU.UTF-8")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        base = {"PATH": "/usr/bin:/bin", "HOME": self.path("home"), "XDG_RUNTIME_DIR": self.path("run"),
                "XDG_CONFIG_HOME": self.path("config"), "XDG_CACHE_HOME": self.path("cache"),
                "XDG_DATA_HOME": self.path("data"), "LANG": "ru_RU.UTF-8", "LANGUAGE": "ru",
                "LOCPATH": self.path("locale")}

        # A display of its own: Xvfb picks a free number and writes it to the pipe.
        read, write = os.pipe()
        self.start("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   env=base, pass_fds=[write])
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(read)
        base["DISPLAY"] = ":" + number.decode().strip()

        bus = "unix:path=" + self.path("run", "bus")
        base["DBUS_SESSION_BUS_ADDRESS"] = bus
        base["SPEECHD_ADDRESS"] = "unix_socket:" + self.path("run", "speechd.sock")
        self.env = base
        self.start("dbus", ["dbus-daemon", "--session", "--nofork", "--address=" + bus])
        self.wait_for("the session bus", lambda: os.path.exists(self.path("run", "bus")))
        self.start("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

        # Openbox as the real-window tests run it: without its own keys and mouse bindings.
        with open(self.path("openbox.xml"), "w") as f:
            f.write("""<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme><keepBorder>no</keepBorder><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
""")
        self.start("openbox", ["openbox", "--sm-disable", "--config-file", self.path("openbox.xml")])

        # The dummy module speaks nothing aloud, into ALSA's null device; the log at its
        # fullest level holds each message as it is queued.
        with open(self.path("speechd", "speechd.conf"), "w") as f:
            f.write('LogLevel 5\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        self.start("speechd", ["speech-dispatcher", "-s", "-t", "0", "-l", "5", "-L", self.path("logs"),
                               "-C", self.path("speechd"), "-S", self.path("run", "speechd.sock")])
        self.wait_for("speech-dispatcher", lambda: os.path.exists(self.path("run", "speechd.sock")))

        self.start("orca", ["/usr/bin/python3", "-c", ORCA, self.path("orca"), self.path("logs", "orca-debug.log")])
        self.wait_for("Orca's first words", lambda: self.speech())
        self.settle()

        self.start("other-window", ["/usr/bin/python3", "-c", OTHER])
        self.wait_for("the other window", lambda: self.xdotool("search", "--name", "^Другое окно$").stdout.strip())
        self.settle()

        env = dict(self.env)
        if self.scale:
            env["QT_SCALE_FACTOR"] = self.scale
        self.start("launcher", [self.program], env=env, cwd=self.path("work"))
        self.wait_for("the launcher's window", lambda: self.window() is not None)
        self.wait_for("Orca on the window", lambda: any(CAPTION in spoken(m) for m in self.speech()))
        self.settle()

    def down(self):
        for name, child in reversed(self.children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
        for name, child in reversed(self.children):
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()

    def speech(self):
        """Every message Orca has handed speech-dispatcher, in order."""
        try:
            with open(self.path("logs", "speech-dispatcher.log"), encoding="utf-8", errors="replace") as f:
                log = f.read()
        except FileNotFoundError:
            return []
        return [m.replace("\n", " ") for m in re.findall(r"Queueing message \|(.*?)\| with priority", log, re.S)]

    def settle(self, seconds=15):
        """Waits until Orca has said nothing new for a second and a half."""
        end = time.monotonic() + seconds
        count, since = len(self.speech()), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.1)
            now = len(self.speech())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since > 1.5:
                return

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)

    def window(self):
        found = self.xdotool("search", "--name", "^" + re.escape(CAPTION) + "$")
        ids = found.stdout.split()
        return ids[0] if ids else None

    def shown(self):
        found = self.xdotool("search", "--onlyvisible", "--name", "^" + re.escape(CAPTION) + "$")
        return bool(found.stdout.strip())

    def origin(self):
        shown = self.xdotool("getwindowgeometry", "--shell", self.window()).stdout
        values = dict(line.split("=", 1) for line in shown.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def said_since(self):
        all_said = self.speech()
        new = all_said[self.said:]
        self.said = len(all_said)
        return new

    def step(self, title, *actions):
        """Does the actions one after the other, each once Orca is quiet, and prints what it
        said for them."""
        self.said_since()
        notes = []
        for action in actions:
            if action[0] == "minimized":
                # Orca's click comes seconds after its key: it waits for the key's own
                # answer. Then where the X server sends the keys: Orca hears only those an
                # accessible application's toolkit hands on.
                end = time.monotonic() + 15
                while time.monotonic() < end and self.shown():
                    time.sleep(0.1)
                self.settle()
                focus = self.xdotool("getwindowfocus", "getwindowname")
                shown = self.shown()
                notes.append(f"(the keyboard's window: {focus.stdout.strip() or focus.stderr.strip() or 'none'};"
                             f" the launcher's window {'shown' if shown else 'not shown'})")
                continue
            if action[0] in ("point", "click"):
                x, y = self.origin()
                px, py = POINTS.get(action[1]) or BUTTONS[action[1]]
                factor = float(self.scale or 1)
                self.xdotool("mousemove", str(x + round(px * factor)), str(y + round(py * factor)))
                if action[0] == "click":
                    self.xdotool("click", "1")
            else:
                self.xdotool("key", "--clearmodifiers", *action)
            self.settle()
        print(f"== {title}  [{'; '.join(' '.join(a) for a in actions)}]")
        for words in [spoken(w) for w in self.said_since()] or ["(nothing)"]:
            print(f'   "{words}"')
        for note in notes:
            print(f"   {note}")
        sys.stdout.flush()


def spoken(message):
    """A message as speech-dispatcher got it, less Orca's marks."""
    return html.unescape(re.sub(r"<[^>]*>", "", message))


# Each step: its name, then the key presses (xdotool's names) or the pointer's moves.
# Orca's desktop layout: Insert is its modifier, the keypad is flat review (7/8/9 lines,
# 4/5/6 words, 1/2/3 characters, Enter where am I, Insert+Enter the title).
STEPS = [
    ("start: the window comes up", []),
    ("5 the window's title", [("Insert+KP_Enter",)]),
    ("7 Tab onto the speed list", [("Tab",)]),
    ("2 where am I on the list", [("KP_Enter",)]),
    ("2 opening the list", [("alt+Down",)]),
    ("1 Up, Enter in the open list", [("Up",), ("Return",)]),
    ("1 where am I after the choice", [("KP_Enter",)]),
    ("1 Down on the closed list", [("Down",)]),
    ("1 where am I after the arrow", [("KP_Enter",)]),
    ("habit: Down onto PRO changes the page", [("Down",)]),
    ("habit: Tab on the PRO page", [("Tab",)]),
    ("habit: Ctrl+Tab from a control", [("ctrl+Tab",)]),
    ("habit: Tab on the terms page", [("Tab",)]),
    ("4 flat review of the terms: top, then line by line",
     [("Insert+KP_Home",)] + [("KP_Page_Up",)] * 9),
    ("4 flat review: words of the line", [("KP_Right",), ("KP_Right",), ("KP_Left",)]),
    ("habit: Ctrl+Tab to the questions, back to the home page by Ctrl+Tab",
     [("ctrl+Tab",), ("ctrl+Tab",)]),
    ("8 Tab through the home page, each stop once", [("Tab",)] * 20),
    ("3 mouse review", [("point", name) for name in POINTS]),
    ("8 flat review of the home page: top, then line by line",
     [("Insert+KP_Home",)] + [("KP_Page_Up",)] * 24),
    ("8 flat review of the PRO page (Цена, Принимаю:)",
     [("ctrl+Tab",), ("Insert+KP_Home",)] + [("KP_Page_Up",)] * 16),
    ("9 flat review onto Свернуть", [("Insert+KP_Home",), ("KP_Right",), ("KP_Right",)]),
    ("9 Orca's click on it", [("KP_Divide",), ("minimized",)]),
    ("9 after Свернуть: where am I, the title, flat review",
     [("KP_Enter",), ("Insert+KP_Enter",), ("KP_Up",)]),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "window", "Project2"))
    parser.add_argument("--scale", help="QT_SCALE_FACTOR for the launcher, e.g. 1.5")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder and its logs")
    parser.add_argument("--only", nargs="*", help="the steps whose names start with these")
    parser.add_argument("--mouse-minimize", action="store_true",
                        help="minimize by a click of the mouse on Свернуть, not by Orca's click")
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox", "dbus-daemon", "speech-dispatcher", "xdotool", "localedef"):
        if not shutil.which(tool, path="/usr/bin:/bin:/usr/sbin"):
            sys.exit(f"no {tool}: install the packages of `scripts/deps.sh walk`")
    if not os.path.exists("/usr/lib/python3/dist-packages/orca"):
        sys.exit("no Orca: install the packages of `scripts/deps.sh walk`")
    if not os.access(args.program, os.X_OK):
        sys.exit(f"no launcher at {args.program}: build it first, or give --program")

    folder = tempfile.mkdtemp(prefix="orca-walk-")
    walk = Walk(folder, os.path.abspath(args.program), args.scale)
    try:
        walk.up()
        steps = STEPS
        if args.mouse_minimize:
            steps = [("9 a click of the mouse on Свернуть", [("click", "Свернуть"), ("minimized",)])
                     if title == "9 Orca's click on it" else (title, actions) for title, actions in STEPS]
        for title, actions in steps:
            if args.only and title != STEPS[0][0] and not any(title.startswith(o) for o in args.only):
                continue
            walk.step(title, *actions)
    finally:
        walk.down()
        if args.keep:
            print(f"logs in {folder}/logs")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
