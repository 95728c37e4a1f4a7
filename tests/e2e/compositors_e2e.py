#!/usr/bin/env python3
"""End-to-end tests of the window program under the Wayland compositors of
the common desktops, each nested in an X server of its own (Xvfb): mutter
(GNOME), KWin (KDE Plasma) and weston. The test types with xdotool into the
compositor's window, which hands the keys on to the focused client, and reads
the clipboard with wl-paste. The program's Wayland traffic (WAYLAND_DEBUG) tells when its window
has the keyboard focus. The window is closed as its user would: by Alt+F4, or
under weston, whose shell has no such key, by the close button of the title
bar that Qt draws there.

    compositors_e2e.py --program PATH GROUP[.TEST]...
"""

import os
import re
import shutil
import subprocess
import unittest

from e2e_support import (DEFAULTS, WAIT, Pixels, ProcessSession, XKeyboard, dwords, main, offered_selections, options,
                         password_pattern, read_store, record_stacks, refocus, start_session_bus, start_xvfb,
                         store_file, wait_presses_handled, wait_until)

SCREEN = (1024, 768)  # the compositor's own screen: its window on the X server
# Below that window, a strip of the X server's screen where the pointer is outside
# the compositor: weston moves its pointer by the X pointer's motions and learns where
# the X pointer is only when it enters weston's window (see NestedSession.click).
X_SCREEN = (SCREEN[0], SCREEN[1] + 32)
SECRET_HINT = "x-kde-passwordManagerHint"


def selection_answered(log):
    """Whether a client's Wayland traffic shows a selection request that the compositor has handled:
    the request, then the answer to the round trip the client asked for after it."""
    request = re.search(r"-> \S+\.set_selection\(.*?-> wl_display@1\.sync\(new id wl_callback@(\d+)\)", log, re.S)
    return bool(request) and re.search(rf"wl_callback@{request[1]}\.done\(", log[request.end():]) is not None


class NestedSession(XKeyboard, ProcessSession):
    """An Xvfb, a compositor nested in it, and the program as its Wayland client."""

    key_delay_ms = 60

    def __init__(self, name, compositor_argv):
        """compositor_argv(session) gives the compositor's command line, once the X server runs."""
        super().__init__(f"pwgen-{name}-")
        self.name = name
        self.home = self.dir / "home"
        self.config_home = self.dir / "config"
        self.runtime = self.dir / "runtime"
        for d in (self.home, self.config_home, self.runtime):
            d.mkdir()
        self.runtime.chmod(0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_CONFIG_HOME": str(self.config_home),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        try:
            self.env["DISPLAY"] = start_xvfb(self, X_SCREEN, self.env)
            self.compositor = self.spawn_logged(compositor_argv(self), name, env=self.env)

            def socket():
                if self.compositor.poll() is not None:
                    raise AssertionError(f"{name} ended with {self.compositor.returncode}")
                names = [p.name for p in self.runtime.iterdir() if re.fullmatch(r"wayland-\d+", p.name)]
                return names[0] if names else None

            self.env["WAYLAND_DISPLAY"] = wait_until(f"{name}'s Wayland socket", socket)
            self.output_window = wait_until(f"{name}'s window on the X server", self._output_window)
            self.run("xdotool", "windowfocus", "--sync", str(self.output_window))
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def _output_window(self):
        # the root's one named child (xdotool's search misses a window without a class), once it
        # is mapped: the focus given to a window not yet viewable fails (BadMatch)
        tree = self.run("xwininfo", "-root", "-children", check=False).stdout
        found = re.search(r"^\s+(0x[0-9a-f]+) \"", tree, re.M)
        if not found:
            return None
        window = int(found[1], 16)
        info = self.run("xwininfo", "-id", str(window), check=False).stdout
        return window if "Map State: IsViewable" in info else None

    def output_origin(self):
        """Where the compositor's window is on the X server's screen."""
        info = self.run("xwininfo", "-id", str(self.output_window)).stdout
        return tuple(int(re.search(rf"Absolute upper-left {axis}: +(-?\d+)", info)[1]) for axis in "XY")

    def clipboard(self):
        since = len(self.program_log())
        result = self.run("wl-paste", "--no-newline", check=False)
        self.wait_focus_back(since, "wl-paste")
        return result.stdout if result.returncode == 0 else None

    def data_control(self):
        """Whether the compositor offers the data-control protocol (KWin): then wl-copy and
        wl-paste need no focus."""
        return re.search(r'global\(\d+, "(?:zwlr|ext)_data_control_manager_v1"', self.program_log()) is not None

    def wait_focus_back(self, since, client):
        """Without data-control a clipboard client takes the keyboard focus from the window for a
        moment (a small window of its own): waits until the program, in what it heard after the
        first `since` characters of its log, has lost the focus and got it back, so that no key
        typed next goes to the client's window or to none."""
        if self.data_control():
            return
        wait_until(f"the window to get the keyboard focus back from {client}",
                   lambda: re.search(r"wl_keyboard@\d+\.leave\(.*wl_keyboard@\d+\.enter\(",
                                     self.program_log()[since:], re.S))

    def wait_clipboard(self, what, accept):
        return wait_until(what, self.clipboard, lambda text: text is not None and accept(text))

    def own_clipboard(self, text):
        """Another client's copy: a wl-copy of the session's, which serves the text until the session ends.

        Where the compositor offers no data-control protocol (mutter, weston), wl-copy
        copies from a small window of its own once that has the keyboard focus, and
        every wl-paste takes the focus the same way: no wl-paste runs until the
        compositor has answered wl-copy's request and the window has the focus back."""
        since = len(self.program_log())
        copier = self.spawn_logged(["wl-copy", "--foreground", text], "wl-copy", env={**self.env, "WAYLAND_DEBUG": "1"})

        def answered():
            if copier.poll() is not None:
                raise AssertionError(f"wl-copy ended with {copier.returncode}")
            return selection_answered((self.dir / "wl-copy.log").read_text(errors="replace"))
        wait_until("the compositor's answer to wl-copy's selection", answered)
        self.wait_focus_back(since, "wl-copy")
        copied = self.clipboard()
        if copied != text:
            raise AssertionError(f"the compositor took wl-copy's request but the clipboard holds {copied!r}")

    def copy_before_the_program(self, text):
        """Another client's copy before the program runs: a wl-copy of the session's, which serves the
        text until the session ends, once the compositor has answered its request."""
        copier = self.spawn_logged(["wl-copy", "--foreground", text], "wl-copy", env={**self.env, "WAYLAND_DEBUG": "1"})
        wait_until("the compositor's answer to wl-copy's selection",
                   lambda: selection_answered((self.dir / "wl-copy.log").read_text(errors="replace")))
        return copier

    def primary_types(self):
        since = len(self.program_log())
        result = self.run("wl-paste", "--primary", "--list-types", check=False)
        self.wait_focus_back(since, "wl-paste")
        return result.stdout.split() if result.returncode == 0 else []

    def start_program(self):
        program = self.spawn_logged([options.program], "program",
                                    env={**self.env, "QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "1"})
        self.wait_focus(program)
        return program

    def has_focus(self):
        """Whether the compositor's last word on the keyboard focus gave it to the program."""
        events = re.findall(r"wl_keyboard@\d+\.(enter|leave)\(", self.program_log())
        return bool(events) and events[-1] == "enter"

    def type_keys(self, *keys):
        """Keys for the window, which has the keyboard focus."""
        wait_until("the window to have the keyboard focus", self.has_focus)
        self.key(*keys)

    def focus_entries(self):
        return len(re.findall(r"wl_keyboard@\d+\.enter\(", self.program_log()))

    def wait_focus(self, program, entries=1):
        def probe():
            if program.poll() is not None:
                raise AssertionError(f"the program ended with {program.returncode}")
            return self.focus_entries()
        wait_until("the window to get the keyboard focus", probe, lambda n: n >= entries)

    def window_size(self):
        """The size the program last gave its window (with a title bar of Qt's), from its Wayland traffic."""
        sizes = re.findall(r"-> xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)",
                           self.program_log())
        return tuple(map(int, sizes[-1])) if sizes else None

    def window_box(self, background):
        """(left, top, width, height) of the window on the screen, once it is shown at the size it asked
        for, else None: the rows and columns of which more than half the window's width or height
        differs from the compositor's plain background (a pointer's sprite covers far fewer)."""
        size = self.window_size()
        shot = subprocess.run(["import", "-window", str(self.output_window), "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=WAIT, check=True).stdout
        if size is None:
            return None
        pixels = Pixels(shot)
        plain = bytes(background)

        def differing(start, stop, step):
            return sum(pixels.data[i:i + 3] != plain for i in range(start, stop, step))
        row = 3 * pixels.width
        rows = [y for y in range(pixels.height) if differing(y * row, (y + 1) * row, 3) > size[0] // 2]
        if not rows:
            return None
        columns = [x for x in range(pixels.width)
                   if differing(rows[0] * row + 3 * x, (rows[-1] + 1) * row, row) > size[1] // 2]
        if not columns:
            return None
        box = (columns[0], rows[0], columns[-1] + 1 - columns[0], rows[-1] + 1 - rows[0])
        return box if box[2:] == size else None

    def pointer_position(self, since=0):
        """Where the compositor last told the program the pointer was, in the window's own coordinates,
        in what the program heard after the first `since` characters of its log."""
        places = re.findall(r"wl_pointer@\d+\.(?:enter\(\d+, wl_surface@\d+|motion\(\d+), ([-\d.]+), ([-\d.]+)\)",
                            self.program_log()[since:])
        return tuple(round(float(c)) for c in places[-1]) if places else None

    def click(self, box, x, y):
        """A click at (x, y) of the window at box (on the compositor's screen), once the program has
        heard that the pointer is there. The pointer comes into the compositor's window from the
        strip below it, so that the compositor takes the X pointer's place as its own."""
        left, top = self.output_origin()
        since = len(self.program_log())
        self.run("xdotool", "mousemove", str(left + SCREEN[0] // 2), str(top + (SCREEN[1] + X_SCREEN[1]) // 2))
        self.run("xdotool", "mousemove", str(left + box[0] + x), str(top + box[1] + y))
        wait_until(f"the pointer at {x}, {y} in the window", lambda: self.pointer_position(since),
                   lambda p: p == (x, y))
        self.run("xdotool", "click", "1")

    def selections_per_serial(self):
        """How often the program asked for a selection with each serial."""
        serials = re.findall(r"-> wl_data_device@\d+\.set_selection\([^,]+, (\d+)\)", self.program_log())
        return {s: serials.count(s) for s in serials}


def mutter():
    def argv(session):
        # mutter wants a session bus: one of the session's own, ended by its id with
        # the session (a dbus-run-session, ended so, leaves its bus behind)
        bus = start_session_bus(session, session.env)
        return ["env", f"DBUS_SESSION_BUS_ADDRESS={bus}", "mutter", "--nested", "--wayland", "--no-x11"]
    return NestedSession("mutter", argv)


class CompositorTests:
    """The same steps under every compositor; a subclass names the compositor."""

    session = None  # a function that starts the compositor's session

    def ask_to_close(self, s):
        """The compositor's own close of the focused window."""
        s.type_keys("alt+F4")

    def close(self, s, program):
        self.ask_to_close(s)
        try:
            code = program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            record_stacks(program, s.dir / "program-stacks.log")
            raise AssertionError(f"the program still runs {WAIT:.0f} s after it was asked to close "
                                 "(where it stands: program-stacks.log)") from None
        self.assertEqual(code, 0)

    def test_start_up_copy_after_the_first_key_and_the_save_at_close(self):
        with type(self).session() as s:
            program = s.start_program()
            s.type_keys("shift")
            password = s.wait_clipboard("the start-up password", lambda t: t != "")
            self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
            s.type_keys("ctrl+a", "1", "2", "Return")
            made = s.wait_clipboard("Enter's password", lambda t: t != password)
            self.assertRegex(made, "^" + password_pattern(12).pattern + "$")
            self.assertFalse(store_file(s.config_home).exists())
            self.close(s, program)
            self.assertEqual(read_store(s.config_home), dwords({**DEFAULTS, "Laenge": 12}))

    def test_first_key_enter(self):
        with type(self).session() as s:
            program = s.start_program()
            s.type_keys("Return")
            password = s.wait_clipboard("Enter's password", lambda t: t != "")
            self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
            self.assertEqual(max(s.selections_per_serial().values()), 1, "one selection per input event")
            self.close(s, program)

    def test_start_up_copy_survives_a_second_focus(self):
        # Another client's copy stands on the clipboard at the start, and another window takes
        # the focus and gives it back before the first key: the compositor tells the program
        # what stands on the clipboard at each focus, the same copy again.
        with type(self).session() as s:
            s.copy_before_the_program("von vorher")
            program = s.start_program()
            refocus(s, lambda argv, name: s.spawn_logged(argv, name, env=s.env), s.program_log)
            s.type_keys("shift")
            password = s.wait_clipboard("the start-up password", lambda t: t != "von vorher")
            self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
            self.close(s, program)

    def test_result_field_selection_marked_from_its_first_offer(self):
        with type(self).session() as s:
            program = s.start_program()
            if not re.search(r'global\(\d+, "zwp_primary_selection_device_manager_v1"', s.program_log()):
                self.skipTest(f"{s.name} offers no primary selection")
            s.type_keys(*["Tab"] * 7, "ctrl+a", "End", "shift+Left", "shift+Left")
            wait_until("three primary selections set", lambda: offered_selections(s.program_log()),
                       lambda selections: len(selections) >= 3)
            for formats in offered_selections(s.program_log()):
                self.assertIn(SECRET_HINT, formats, "each primary selection the program set, as it offered it")
            self.assertIn(SECRET_HINT, s.primary_types(), "the primary selection the compositor holds")
            self.close(s, program)

    def test_another_clients_copy_survives_a_key(self):
        with type(self).session() as s:
            program = s.start_program()
            s.own_clipboard("von einem anderen")
            since = len(s.program_log())
            s.type_keys("shift", "Tab")
            # what the program did at the first press reached the compositor before its answer after the Tab
            wait_presses_handled(s, 2, since)
            self.assertEqual(s.clipboard(), "von einem anderen")
            self.close(s, program)


# a plain background and no panel: on a screenshot, the window is all that stands out
WESTON_BACKGROUND = (0x20, 0x40, 0x60)
WESTON_CONFIG = f"""[shell]
background-image=
background-color=0xff{bytes(WESTON_BACKGROUND).hex()}
panel-position=none
"""


def weston():
    def argv(session):
        config = session.dir / "weston.ini"
        config.write_text(WESTON_CONFIG)
        return ["weston", "--backend=x11-backend.so", f"--config={config}", f"--width={SCREEN[0]}",
                f"--height={SCREEN[1]}"]
    return NestedSession("weston", argv)


def kwin():
    def argv(session):
        # The installed binary carries a file capability that a container refuses to
        # grant: a plain copy runs. KWin's global shortcuts (Alt+F4 among them) live
        # on a session bus; it paints with QPainter, as Xvfb offers no GL it can use.
        binary = session.dir / "kwin_wayland"
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", binary)
        bus = start_session_bus(session, session.env)
        return ["env", f"DBUS_SESSION_BUS_ADDRESS={bus}", "KWIN_COMPOSE=Q", str(binary),
                "--x11-display", session.env["DISPLAY"], f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
                "--no-lockscreen"]
    return NestedSession("kwin", argv)


class Mutter(CompositorTests, unittest.TestCase):
    session = staticmethod(mutter)


class KWin(CompositorTests, unittest.TestCase):
    session = staticmethod(kwin)


class Weston(CompositorTests, unittest.TestCase):
    session = staticmethod(weston)

    def ask_to_close(self, s):
        # weston's desktop shell has no key that closes a window: the close button of
        # the title bar that Qt draws, 17 px left of the window's right edge, 15 px below its top
        box = wait_until("the window on the screen at the size it asked for", lambda: s.window_box(WESTON_BACKGROUND))
        s.click(box, box[2] - 17, 15)


GROUPS = [Mutter, KWin, Weston]

if __name__ == "__main__":
    main(__doc__, GROUPS)
