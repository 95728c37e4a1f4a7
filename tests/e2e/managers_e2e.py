#!/usr/bin/env python3
"""End-to-end tests against the clipboard managers of Debian 12, each as its
users run it: every way the window copies a password, then the manager's own
history, read through its command line, its D-Bus interface or its history
file. A manager that honours a mark the program sets must keep every copy out;
one that honours none is shown to record them, so that the README says truly
which keep passwords out. Before that, each must record an ordinary copy of
another program's (xclip, wl-copy), so that its "no" is a real one.

Under X11 (Xvfb, openbox, a session bus of the session's): Klipper, CopyQ,
GPaste, Parcellite, Diodon (over Zeitgeist), xfce4-clipman (over xfconf) and
qlipper. The program talks to the X server through xtrace, whose log shows
each request for the clipboard that the program answers: a manager that keeps
a copy out has first asked the program for its mark. On sway: clipman, fed by
`wl-paste --watch`.

    managers_e2e.py --program PATH GROUP[.TEST]...
"""

import json
import os
import random
import re
import sqlite3
import string
import subprocess
import time
import unittest
from pathlib import Path

from e2e_support import (DEFAULTS, WAIT, dwords, main, options, password_pattern, start_session_bus, store_file,
                         wait_until, write_store)
from wayland_e2e import WaylandSession
from window_e2e import MAIN_TITLE, Session

# Each copy carries a text of its own: ten random small letters. Two of a run's
# forty alike, or one standing in a history by chance: below 1e-11 (40^2 / 26^10).
_random = random.SystemRandom()


def token():
    return "".join(_random.choice(string.ascii_lowercase) for _ in range(10))


KDE_HINT = "x-kde-passwordManagerHint"
COPYQ_HIDDEN = "application/x-copyq-hidden"


# --- the managers, each with its start, the sign that it runs, and its history --------------

class Manager:
    """A clipboard manager as its users run it. `mark` is the target it reads to keep a copy
    out (None: it honours none, and `reason` says why none can be met from the program's
    side); `watches_selection` whether it records the selection (PRIMARY) as it comes."""

    name = None
    mark = None
    reason = None
    watches_selection = False
    reads_clipboard_at_start = True  # it records what stands there when it starts
    serves_it_again = False  # whether it puts a copy it recorded back on the clipboard, unmarked

    def watching(self, session):
        """Whether a manager that does not read the clipboard at its start watches it now: None
        where it tells nobody."""
        return None

    def argv(self, session):
        raise NotImplementedError

    def env(self, session):
        return {}

    def history(self, session):
        """All that the manager keeps, as one text; None while it cannot tell."""
        raise NotImplementedError


class Klipper(Manager):
    name = "Klipper"
    mark = KDE_HINT
    reads_clipboard_at_start = False

    def watching(self, session):
        # It answers on D-Bus from its event loop, which runs once it has set up its watch.
        return self.history(session) is not None

    def argv(self, session):
        return ["klipper"]

    def env(self, session):
        return {"QT_QPA_PLATFORM": "xcb"}

    def history(self, session):
        result = session.run("qdbus", "org.kde.klipper", "/klipper", "getClipboardHistoryMenu", check=False)
        return result.stdout if result.returncode == 0 else None


class CopyQ(Manager):
    name = "CopyQ"
    mark = COPYQ_HIDDEN
    reads_clipboard_at_start = False  # and its watch is a process of its own, started later

    def argv(self, session):
        return ["copyq"]

    def env(self, session):
        return {"QT_QPA_PLATFORM": "xcb"}

    def history(self, session):
        # "--": the script as it stands, its escapes unexpanded
        result = session.run("copyq", "eval", "--", "for (var i = 0; i < size(); ++i) print(str(read(i)) + '\\n')",
                             check=False)
        return result.stdout if result.returncode == 0 else None


class GPaste(Manager):
    name = "GPaste"
    reason = "GPaste 43.1 keeps every text it is given; it reads no mark"
    reads_clipboard_at_start = False

    def argv(self, session):
        return ["/usr/libexec/gpaste/gpaste-daemon"]

    def history(self, session):
        result = session.run("gpaste-client", "history", "--raw", check=False)
        return result.stdout if result.returncode == 0 else None


class Parcellite(Manager):
    name = "Parcellite"
    reason = "Parcellite 1.2.1 reads the text alone; it reads no mark"

    def argv(self, session):
        return ["parcellite", "-n"]  # no tray icon: there is no panel

    def history(self, session):
        path = Path(session.env["XDG_DATA_HOME"]) / "parcellite" / "history"
        return path.read_bytes().decode("utf-8", "replace") if path.exists() else None


class Diodon(Manager):
    name = "Diodon"
    reason = "Diodon 1.13.0 reads the text alone; it leaves out only what its user's filter pattern matches"
    reads_clipboard_at_start = False  # and it sets up its watch after an exchange with Zeitgeist

    def argv(self, session):
        return ["diodon"]

    def history(self, session):
        # Diodon keeps its history in Zeitgeist's database, which D-Bus starts for it.
        path = Path(session.env["XDG_DATA_HOME"]) / "zeitgeist" / "activity.sqlite"
        if not path.exists():
            return None
        try:
            with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as database:
                return "\n".join(row[0] for row in database.execute("SELECT value FROM text"))
        except sqlite3.OperationalError:  # the database still being made
            return None


class XfceClipman(Manager):
    name = "xfce4-clipman"
    reason = "xfce4-clipman 1.6.2 reads the text alone; it reads no mark"
    reads_clipboard_at_start = False
    serves_it_again = True  # once the program that copied it has ended

    def watching(self, session):
        # Its application answers on D-Bus from its main loop, which runs once it has set up its watch.
        return session.run("gdbus", "introspect", "--session", "--dest", "org.xfce.clipman", "--object-path",
                           "/org/xfce/clipman", check=False).returncode == 0

    def argv(self, session):
        return ["xfce4-clipman"]

    def history(self, session):
        # written at every new entry ("save on quit" is on by default)
        path = Path(session.env["XDG_CACHE_HOME"]) / "xfce4" / "clipman" / "textsrc"
        return path.read_text(errors="replace") if path.exists() else None


class Qlipper(Manager):
    name = "qlipper"
    reason = "qlipper 5.1.2 reads the text alone; it reads no mark"

    def argv(self, session):
        return ["qlipper"]

    def env(self, session):
        return {"QT_QPA_PLATFORM": "xcb"}

    def history(self, session):
        path = Path(session.env["XDG_CONFIG_HOME"]) / "Qlipper" / "qlipper.ini"
        if not path.exists():
            return None
        # QSettings' escapes: a character after a hex escape is escaped too when it is a hex digit
        escapes = {"0": "\0", "n": "\n", "r": "\r", "t": "\t", "a": "\a"}
        return re.sub(r"\\(x[0-9a-fA-F]+|.)",
                      lambda e: chr(int(e[1][1:], 16)) if e[1][0] == "x" else escapes.get(e[1], e[1]),
                      path.read_text(errors="replace"))


# --- an X session with a manager, the program talking through xtrace ----------------------

def free_display_number():
    """A display number that no X server and no xtrace of this machine uses."""
    for number in range(200, 1000):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists():
            return number
    raise AssertionError("no free display number from 200 to 999")


class ManagerSession(Session):
    """An X session (window_e2e's) with a session bus of its own and a clipboard manager in it."""

    def __init__(self, manager):
        super().__init__(env={"GSETTINGS_BACKEND": "memory"})
        self.manager = manager
        try:
            for name, folder in (("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data")):
                (self.dir / folder).mkdir()
                self.env[name] = str(self.dir / folder)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self, self.env)
            self.trace = self.dir / "program-x11.log"
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def start_manager(self):
        """Starts the manager and waits until it has recorded another program's copy: made before it
        starts where it reads the clipboard at its start, once it says it watches where it can
        tell, and else anew each second until it has recorded one."""
        m = self.manager
        copies = [token()]
        self.own_clipboard(copies[-1])
        self.spawn_logged(m.argv(self), "manager", env={**self.env, **m.env(self)})
        if not m.reads_clipboard_at_start and m.watching(self) is not None:
            wait_until(f"{m.name} to watch the clipboard", lambda: m.watching(self))
            copies.append(token())
            self.own_clipboard(copies[-1])
        made = [time.monotonic()]

        def recorded():
            history = self.history()
            if any(c in history for c in copies):
                return True
            if not m.reads_clipboard_at_start and time.monotonic() - made[0] > 1:
                copies.append(token())
                self.own_clipboard(copies[-1])
                made[0] = time.monotonic()
            return False
        wait_until(f"{m.name} to record another program's copy", recorded)

    def history(self):
        return self.manager.history(self) or ""

    def wait_recorded(self, what, text):
        wait_until(f"{self.manager.name} to record {what}", self.history, lambda h: text in h)

    def own_selection(self, text):
        """Selects text in another program (xclip), which stays to serve it."""
        owner = self._start(["xclip", "-quiet", "-selection", "primary", "-i"], "xclip", stdin=subprocess.PIPE)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self.wait_selection("our text selected", lambda t: t == text, selection="primary")

    def start_program(self):
        # The program's X traffic through xtrace, on a display of xtrace's own. xtrace hands on no
        # file descriptors, which the X server's shared memory images need: Qt draws without them.
        fake = f":{free_display_number()}"
        return self._start(["xtrace", "-n", "-d", self.display, "-D", fake, "-o", str(self.trace), "--",
                            "env", f"DISPLAY={fake}", "QT_XCB_NO_MITSHM=1", options.program], "program")

    def trace_log(self):
        return self.trace.read_text(errors="replace") if self.trace.exists() else ""

    def asked_for(self, selection, target, since):
        """Whether something has asked the program for that target of the selection since the first
        `since` characters of its X traffic (xtrace names the target once it knows the atom)."""
        pattern = (rf'Event SelectionRequest\(30\).*selection=0x[0-9a-f]+\("{selection}"\) '
                   rf'target=0x[0-9a-f]+\("{re.escape(target)}"\)')
        return re.search(pattern, self.trace_log()[since:]) is not None


# --- the copy paths, as the README lists them ------------------------------------------------

class CopyPath:
    """One way the window copies: `name`, the selection it copies to, and `run(s, case)`, which
    makes the copy and gives the text copied (the keys start and end in the control named)."""

    def __init__(self, name, run, selection="CLIPBOARD"):
        self.name, self.run, self.selection = name, run, selection


def field_copy(keys):
    """Types a text of its own into the focused field (the result field or, with a line of its own,
    the list), selects it and copies it by keys."""
    def run(s, lines):
        text = "\n".join(token() for _ in range(lines))
        s.key("ctrl+a")
        for i, line in enumerate(text.split("\n")):
            if i:
                s.key("Return")
            s.type(line)
        s.key("ctrl+a", *keys)
        if keys:
            s.wait_selection(f"{text!r} copied by {keys}", lambda t: t == text)
        else:
            s.wait_selection(f"{text!r} selected", lambda t: t == text, selection="primary")
        return text
    return run


def start_up(s, _lines):
    return s.wait_selection("the start-up password", lambda t: t != "")


def enter(s, _lines):
    before = s.selection()
    s.key("Return")
    return s.wait_selection("Enter's password", lambda t: t not in ("", before))


def copy_button(s, _lines):
    text = token()
    s.key("ctrl+a")
    s.type(text)
    # the copy button's middle in the client area (it takes no focus: only a click reaches it)
    s.run("xdotool", "mousemove", "--window", str(s.window), "207", "156", "click", "1")
    s.wait_selection("the field copied by the copy button", lambda t: t == text)
    return text


FIELD_KEYS = [
    ("Ctrl+C", ["ctrl+c"]), ("Ctrl+Insert", ["ctrl+Insert"]), ("Ctrl+X", ["ctrl+x"]),
    ("Shift+Delete", ["shift+Delete"]), ('context menu: "Kopieren"', ["Menu", "k"]),
    ('context menu: "Ausschneiden"', ["Menu", "a"]),
]
# X11's keys that delete to the end of the line (here from its start) or the whole line, in the field
LINE_KEYS = [("Ctrl+K", ["Home", "ctrl+k"]), ("Ctrl+U", ["ctrl+u"])]
# In the order they run: the start-up copy, Enter in the length field, then the result field
# (seven Tabs on), then the list of two (the count field five back, and the list five on).
RESULT_FIELD = "result field"
LIST = "list"
PATHS = [
    (None, CopyPath("the start-up copy", start_up)),
    (None, CopyPath("Enter", enter)),
    *[(RESULT_FIELD, CopyPath(f"result field: {name}", field_copy(keys))) for name, keys in FIELD_KEYS + LINE_KEYS],
    (RESULT_FIELD, CopyPath("result field: the selection", field_copy([]), selection="PRIMARY")),
    (RESULT_FIELD, CopyPath("the copy button", copy_button)),
    *[(LIST, CopyPath(f"list: {name}", field_copy(keys))) for name, keys in FIELD_KEYS],
    (LIST, CopyPath("list: the selection", field_copy([]), selection="PRIMARY")),
]


class ManagerTestCase(unittest.TestCase):
    """One manager, every copy path in one session; each path copies a text of its own."""

    manager = None

    def test_every_copy_path(self):
        m = self.manager
        with ManagerSession(m) as s:
            s.write_store(dwords({**DEFAULTS, "Laenge": 20}))
            s.start_manager()
            selected = token()
            s.own_selection(selected)
            if m.watches_selection:
                s.wait_recorded("another program's selection", selected)
            else:
                self.assertTrue(self.kept_out_of(s, "PRIMARY", selected, since=None),
                                f"{m.name} records the selection")

            program = s.start_program()
            s.window = s.wait_window(MAIN_TITLE, program)
            place = None
            since = 0  # the start-up copy is made as the program starts
            for where, path in PATHS:
                with self.subTest(path.name):
                    try:
                        place = self.go_to(s, place, where)
                        if where is not None or path is not PATHS[0][1]:
                            since = len(s.trace_log())
                        text = path.run(s, 2 if where == LIST else 1)
                        # a line of its own: histories write a line break each their own way
                        kept_out = self.kept_out_of(s, path.selection, text.split("\n")[0], since)
                        expected = m.mark is not None or (path.selection == "PRIMARY" and not m.watches_selection)
                        self.assertEqual(kept_out, expected,
                                         f"{m.name}: {path.name}: {'kept out' if kept_out else 'recorded'}"
                                         + ("" if m.mark else f" ({m.reason})"))
                    except Exception as failure:
                        s.keep_logs(failure)
                        raise
            last = s.selection()
            self.close(s, s.window, program)
            if m.serves_it_again:
                # what every other program then reads of the clipboard: the last copy, unmarked
                wait_until(f"{m.name} to put the last copy back on the clipboard without the mark",
                           lambda: (s.selection(), s.selection(target="TARGETS") or ""),
                           lambda c: c[0] == last and KDE_HINT not in c[1].split())

    def go_to(self, s, place, where):
        """Moves the focus from place to where: the length field (None), the result field or the list."""
        if where == place:
            return place
        if place is None and where == RESULT_FIELD:
            s.key(*["Tab"] * 7)
        elif place == RESULT_FIELD and where == LIST:
            s.key(*["shift+Tab"] * 5, "ctrl+a")
            s.type("2")
            s.key("Return", *["Tab"] * 5)  # a list of two, and into it
            self.wait_list(s)
        else:
            raise AssertionError(f"no way from {place} to {where}")
        return where

    def wait_list(self, s):
        s.wait_outer_size(s.window, (290, 260))  # length 20, two lines

    def kept_out_of(self, s, selection, text, since):
        """Whether the manager kept text out of its history. Where it reads a mark it must have asked
        the program for it since `since`; then another program's copy, recorded after it, shows that
        it has dealt with the program's. Where it records the text, the history shows it."""
        m = s.manager
        if m.mark is None and (selection == "CLIPBOARD" or m.watches_selection):
            s.wait_recorded(repr(text), text)
            return False
        if m.mark is not None and since is not None and (selection == "CLIPBOARD" or m.watches_selection):
            wait_until(f"{m.name} to ask the program for {m.mark}",
                       lambda: s.asked_for(selection, m.mark, since))
        after = token()
        s.own_clipboard(after)
        s.wait_recorded("another program's copy after it", after)
        return text not in s.history()

    def close(self, s, window, program):
        code = s.close_politely(window, program)
        self.assertEqual(code, 0, "exit code after a polite close")


# --- clipman on sway, fed by wl-paste --watch ----------------------------------------------

class Clipman(Manager):
    name = "clipman"
    reason = ("wl-paste --watch (wl-clipboard 2.1.0) hands clipman 1.2.0 the text alone, without the "
              "offer's types")
    no_copy_button = "a headless sway has no pointer to click the copy button with"
    serves_it_again = True  # it puts what it recorded back on the clipboard, as text alone

    def argv(self, session):
        # as clipman's manual sets it up: the clipboard's text, each change
        return ["wl-paste", "-t", "text", "--watch", "clipman", f"--histpath={self.path(session)}", "store"]

    def path(self, session):
        return session.home / "clipman.json"

    def history(self, session):
        path = self.path(session)
        try:
            return "\n".join(json.loads(path.read_text())) if path.exists() else None
        except ValueError:  # being written
            return None


class WaylandManagerSession(WaylandSession):
    """A headless sway (wayland_e2e's) with clipman watching its clipboard, and the same ways to
    look at the clipboard as the X session's."""

    def __init__(self, manager):
        super().__init__()
        self.manager = manager

    def start_manager(self):
        ordinary = token()
        self.own_clipboard(ordinary)
        self._start(self.manager.argv(self), "manager")
        self.wait_recorded("another program's copy", ordinary)  # wl-paste --watch reads what stands there

    def own_clipboard(self, text):
        # sway offers the data-control protocol: wl-copy copies without the focus
        self._start(["wl-copy", "--foreground", text], "wl-copy")
        self.wait_selection("our text on the clipboard", lambda t: t == text)

    history = ManagerSession.history
    wait_recorded = ManagerSession.wait_recorded

    def write_store(self, values):
        """The store, as the session's user's (the program saves into it at its close)."""
        write_store(self.config_home, values)
        owner = self.config_home.stat()
        for path in (store_file(self.config_home).parent, store_file(self.config_home)):
            os.chown(path, owner.st_uid, owner.st_gid)

    def selection(self, selection="clipboard"):
        return self.clipboard_text(primary=selection == "primary")

    def wait_selection(self, what, accept, selection="clipboard"):
        return wait_until(what, lambda: self.selection(selection), lambda t: t is not None and accept(t))

    def start_program(self):
        program = super().start_program()
        self.key("Shift_L")  # the first key, with which the start-up copy takes
        return program


class WaylandManagerTestCase(ManagerTestCase):
    def test_every_copy_path(self):
        m = self.manager
        with WaylandManagerSession(m) as s:
            s.write_store(dwords({**DEFAULTS, "Laenge": 20}))
            s.start_manager()
            program = s.start_program()
            place = None
            for where, path in PATHS:
                with self.subTest(path.name):
                    if path.run is copy_button:
                        self.skipTest(m.no_copy_button)
                    try:
                        place = self.go_to(s, place, where)
                        text = path.run(s, 2 if where == LIST else 1)
                        kept_out = self.kept_out_of(s, path.selection, text.split("\n")[0], None)
                        self.assertEqual(kept_out, path.selection == "PRIMARY",
                                         f"{m.name}: {path.name}: {'kept out' if kept_out else 'recorded'} "
                                         f"({m.reason})")
                        if path is PATHS[0][1] and m.serves_it_again:
                            # what every other program then reads of the clipboard: the password, unmarked
                            wait_until(f"{m.name} to put the password back on the clipboard without the mark",
                                       lambda: (s.selection(), s.clipboard_types()),
                                       lambda c: c[0] == text and KDE_HINT not in c[1])
                    except Exception as failure:
                        s.keep_logs(failure)
                        raise
            self.close(s, program)

    def wait_list(self, s):
        s.wait_client_size((290, 260))

    def close(self, s, program):
        self.assertEqual(s.close_window(program), 0, "exit code after the compositor's close")


# --- what pastes give ---------------------------------------------------------------------

def paste_into(argv, title, keys):
    """A paste into another program's field, by keys or a middle click: argv starts the program,
    which shows a window named title and writes what it took to the file its argument {out} names
    (or to its standard output) at Enter, and ends."""
    def paste(s):
        out = s.dir / "pasted.txt"
        out.unlink(missing_ok=True)
        with open(out, "w") as stdout:
            target = s._start([a.replace("{out}", str(out)) for a in argv], "paste-target", stdout=stdout)
        window = s.wait_window(title, target)
        if keys == "middle click":  # in the window's middle, where the field is
            size = re.search(r"WIDTH=(\d+)\s+HEIGHT=(\d+)", s.run("xdotool", "getwindowgeometry", "--shell",
                                                                    str(window)).stdout)
            s.run("xdotool", "mousemove", "--window", str(window), str(int(size[1]) // 2), str(int(size[2]) // 2),
                  "click", "2")
        else:
            s.key(keys)
        s.key("Return")
        target.wait(timeout=WAIT)
        s.processes.remove(target)
        return out.read_text().rstrip("\n")
    return paste


class Pastes(unittest.TestCase):
    """The marks change nothing a paste gives: xclip, a Qt field, a GTK field (zenity) and a terminal
    (xterm) take the exact password, from the clipboard and from the selection."""

    def test_every_paste_gives_the_exact_password(self):
        qt = [options.paste_probe]
        gtk = ["zenity", "--entry", "--title", "PasteProbeGtk"]
        # xterm pastes the selection at Shift+Insert, and the clipboard at Ctrl+Shift+V as GNOME's terminals do
        terminal = ["xterm", "-title", "PasteTerminal", "-xrm",
                    "XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)",
                    "-e", "sh", "-c", 'head -n 1 > "$0"', "{out}"]
        targets = [
            # name, what is pasted, the paste
            ("xclip", "the clipboard", lambda s: s.selection("clipboard")),
            ("xclip", "the selection", lambda s: s.selection("primary")),
            ("a Qt field", "the clipboard", paste_into(qt, "PasteProbe", "ctrl+v")),
            ("a Qt field", "the selection", paste_into(qt, "PasteProbe", "middle click")),
            ("a GTK field", "the clipboard", paste_into(gtk, "PasteProbeGtk", "ctrl+v")),
            ("a GTK field", "the selection", paste_into(gtk, "PasteProbeGtk", "middle click")),
            ("a terminal", "the clipboard", paste_into(terminal, "PasteTerminal", "ctrl+shift+v")),
            ("a terminal", "the selection", paste_into(terminal, "PasteTerminal", "shift+Insert")),
        ]
        with ManagerSession(None) as s:
            s.write_store(dwords({**DEFAULTS, "Laenge": 20}))
            program = s.start_program()
            window = s.wait_window(MAIN_TITLE, program)
            password = s.wait_selection("the start-up password", lambda t: t != "")
            self.assertRegex(password, "^" + password_pattern(20).pattern + "$", "xclip's paste: a password, whole")
            s.key(*["Tab"] * 7, "ctrl+a")  # the result field's text selected
            s.wait_selection("the password selected", lambda t: t == password, selection="primary")
            for name, what, paste in targets:
                with self.subTest(f"{name}: {what}"):
                    self.assertEqual(paste(s), password)
            s.run("xdotool", "windowactivate", "--sync", str(window))
            self.assertEqual(s.close_politely(window, program), 0)


class SelectionOffers(unittest.TestCase):
    """The result field offers each selection once, marked: by keys and by the mouse. (Qt's own
    offer as plain text, marked by a second one, is what a Wayland compositor may keep.)"""

    def test_each_selection_is_offered_once_and_marked(self):
        cases = [
            # name, what selects the password in the result field
            ("Shift+Home", lambda s: s.key("End", "shift+Home")),
            ("Shift+End", lambda s: s.key("Home", "shift+End")),
            # the field's middle in the client area, double-clicked: the password is one word
            ("a double click", lambda s: s.run("xdotool", "mousemove", "--window", str(s.window), "98", "156",
                                               "click", "--repeat", "2", "1")),
        ]
        with ManagerSession(None) as s:
            s.write_store(dwords({**DEFAULTS, "Laenge": 20}))
            program = s.start_program()
            s.window = s.wait_window(MAIN_TITLE, program)
            password = s.wait_selection("the start-up password", lambda t: t != "")
            s.key(*["Tab"] * 7)
            for name, select in cases:
                with self.subTest(name):
                    s.own_selection(token())  # another program's, so that the field's is a change
                    since = len(s.trace_log())
                    select(s)
                    s.wait_selection("the password selected", lambda t: t == password, selection="primary")
                    self.assertEqual(s.selection("primary", target=KDE_HINT), "secret")
                    offers = re.findall(r'SetSelectionOwner owner=\S+ selection=0x[0-9a-f]+\("PRIMARY"\)',
                                        s.trace_log()[since:])
                    self.assertEqual(len(offers), 1, "the selection offered once")
            self.assertEqual(s.close_politely(s.window, program), 0)


# one group each, named as the manager
GROUPS = [type(group, (ManagerTestCase,), {"manager": manager()}) for group, manager in (
    ("Klipper", Klipper), ("CopyQ", CopyQ), ("GPaste", GPaste), ("Parcellite", Parcellite), ("Diodon", Diodon),
    ("XfceClipman", XfceClipman), ("Qlipper", Qlipper))]
GROUPS += [type("Clipman", (WaylandManagerTestCase,), {"manager": Clipman()}), Pastes, SelectionOffers]

if __name__ == "__main__":
    main(__doc__, GROUPS, lambda parser: parser.add_argument(
        "--paste-probe", type=os.path.abspath, required=True, help="the Qt field to paste into (PasteProbe)"))
