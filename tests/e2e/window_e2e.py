#!/usr/bin/env python3
"""End-to-end tests of the window program as a user meets it.

Every test starts its own X server (Xvfb on a free display) with the openbox
window manager, so the window gets a frame, the focus and polite close
requests as on a desktop. The program runs with a HOME and XDG_CONFIG_HOME of
its own; the test types with xdotool and reads the clipboard with xclip, from
outside the program. Every wait is a poll with a time limit, and every process
that a test starts is ended by its id when the test ends, passed or failed.

    window_e2e.py --program PATH [--output-dir DIR] GROUP[.TEST]...
"""

import ctypes
import os
import re
import select
import shlex
import subprocess
import sys
import unittest
from pathlib import Path

from e2e_support import (DEFAULTS, ERROR_BOX_TITLE, MAIN_TITLE, WAIT, Pixels, ProcessSession, XKeyboard, dwords, end,
                         exit_status, ink_contrast, last_lines, main, options, password_pattern, read_store, start_xvfb,
                         store_file, wait_until, write_store)

SCREEN = (1024, 768)

# window functions of _MOTIF_WM_HINTS; bit 0 ("all") inverts the others
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_FUNC_ALL_SET = 0x3e


# --- one X session --------------------------------------------------------

class Session(XKeyboard, ProcessSession):
    """An X server with openbox, a home of its own, and the processes started there."""

    def __init__(self, locale="C.UTF-8", xdg_config_home=True, env=None, window_manager=True):
        super().__init__("pwgen-e2e-")
        self.home = self.dir / "home"
        self.config_home = self.dir / "config" if xdg_config_home else self.home / ".config"
        runtime = self.dir / "runtime"
        # without XDG_CONFIG_HOME, $HOME/.config is left for the program to make
        for d in (self.home, runtime) + ((self.config_home,) if xdg_config_home else ()):
            d.mkdir(parents=True)
        runtime.chmod(0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "XDG_RUNTIME_DIR": str(runtime),
            "LANG": locale,
            "LC_ALL": locale,
            "QT_QPA_PLATFORM": "xcb",
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",  # no bus, and none started for us
            **(env or {}),
        }
        if xdg_config_home:
            self.env["XDG_CONFIG_HOME"] = str(self.config_home)
        try:
            self.display = self._start_x_server()
            self.env["DISPLAY"] = self.display
            # Ready only when openbox runs its start-up command, just before its event
            # loop: it answers wmctrl -m long before, and a window mapped in between
            # can stay unmanaged and unmapped for good (seen on a loaded machine).
            if window_manager:
                ready = self.dir / "openbox-ready"
                self._start(["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(str(ready))}"], "openbox")
                wait_until("openbox to start", ready.exists)
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def _start(self, argv, log_name, **kwargs):
        return self.spawn_logged(argv, log_name, env=self.env, **kwargs)

    def _start_x_server(self):
        return start_xvfb(self, SCREEN, self.env)

    def visible_windows(self, title, shown_only=True):
        result = self.run("xdotool", "search", *(["--onlyvisible"] if shown_only else []),
                          "--name", f"^{re.escape(title)}$", check=False)
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, title, program=None):
        """Waits for the window, and fails at once if the program ends before it shows."""
        def probe():
            windows = self.visible_windows(title)
            if not windows and program is not None and program.poll() is not None:
                raise AssertionError(f"the program ended ({exit_status(program.returncode)}) without a window "
                                     f"{title!r}; its last words:\n{last_lines(self.program_log())}")
            return windows

        try:
            windows = wait_until(f"a visible window {title!r}", probe)
        except AssertionError as failure:
            # Mapped or not: a window that exists but never shows points at the window manager.
            hidden = self.visible_windows(title, shown_only=False)
            running = program is None or program.poll() is None
            raise AssertionError(f"{failure}; windows of that name, shown or not: {len(hidden)}; "
                                 f"the program {'runs' if running else 'has ended'}") from None
        window = windows[0]
        wait_until(f"{title!r} to be the active window", self.active_window, lambda w: w == window)
        return window

    def active_window(self):
        result = self.run("xdotool", "getactivewindow", check=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def outer_geometry(self, window):
        """The window with the window manager's frame: (left, top, width, height)."""
        info = self.run("xwininfo", "-id", str(window), check=False).stdout
        found = re.search(r"Absolute upper-left X: +(-?\d+).*Absolute upper-left Y: +(-?\d+)"
                          r".*Width: (\d+).*Height: (\d+)", info, re.S)
        if not found:
            return None
        x, y, width, height = map(int, found.groups())
        left, right, top, bottom = self.frame_extents(window) or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def outer_size(self, window):
        """The window's size with the window manager's frame: (width, height)."""
        geometry = self.outer_geometry(window)
        return geometry and geometry[2:]

    def frame_extents(self, window):
        extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                            self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout)
        return tuple(map(int, extents.groups())) if extents else None

    def motif_functions(self, window):
        """The window functions the program asks the window manager for (_MOTIF_WM_HINTS)."""
        hints = re.search(r"= (0x[0-9a-f]+), (0x[0-9a-f]+)",
                          self.run("xprop", "-id", str(window), "_MOTIF_WM_HINTS", check=False).stdout)
        if not hints or not int(hints[1], 16) & 1:  # no functions given: all of them
            return MWM_FUNC_ALL_SET
        functions = int(hints[2], 16)
        return MWM_FUNC_ALL_SET & ~functions if functions & 1 else functions

    def wait_outer_size(self, window, size):
        return wait_until(f"outer size {size}", lambda: self.outer_size(window), lambda s: s == size)

    # the clipboard, seen from outside the program
    def selection(self, selection="clipboard", target=None):
        argv = ["xclip", "-o", "-selection", selection] + (["-t", target] if target else [])
        result = self.run(*argv, check=False)
        return result.stdout if result.returncode == 0 else None

    def wait_selection(self, what, accept, selection="clipboard"):
        return wait_until(what, lambda: self.selection(selection), lambda text: text is not None and accept(text))

    def own_clipboard(self, text):
        """Puts text on the clipboard from a process of our own, which stays to serve it."""
        owner = self._start(["xclip", "-quiet", "-selection", "clipboard", "-i"], "xclip", stdin=subprocess.PIPE)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self.wait_selection("our text on the clipboard", lambda t: t == text)

    def screenshot(self, path):
        self.run("import", "-window", "root", str(path))

    def window_pixels(self, window):
        """The client area's pixels as the screen shows them."""
        result = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env, capture_output=True,
                                timeout=WAIT)
        if result.returncode != 0:
            raise AssertionError(f"import failed: {result.stderr.decode(errors='replace').strip()}")
        return Pixels(result.stdout)

    # the program
    def start_program(self):
        return self._start([options.program], "program")

    def close_politely(self, window, program):
        """Asks the window manager to close the window, as its close button does; gives the exit code."""
        self.run("wmctrl", "-i", "-c", str(window))
        try:
            return program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs {WAIT:.0f} s after the close request") from None

    # the store
    def store_file(self):
        return store_file(self.config_home)

    def write_store(self, values):
        write_store(self.config_home, values)

    def read_store(self):
        return read_store(self.config_home)


def claim_silent_window_manager(session):
    """Writes on the root window that a window manager runs and answers requests
    for the frame it will draw (_NET_REQUEST_FRAME_EXTENTS), as one that hangs
    would leave it: nobody answers. libxcb through ctypes: xprop writes no WINDOW."""
    root = int(re.search(r"Window id: (0x[0-9a-f]+)", session.run("xwininfo", "-root").stdout)[1], 16)
    xcb = ctypes.CDLL("libxcb.so.1")
    free = ctypes.CDLL(None).free
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = ctypes.c_uint  # the cookie, one sequence number
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
    xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(ctypes.c_uint32)  # the atom at bytes 8 to 11
    xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xcb.xcb_change_property_checked.restype = ctypes.c_uint
    xcb.xcb_change_property_checked.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                                ctypes.c_uint32, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_void_p]
    xcb.xcb_request_check.restype = ctypes.c_void_p  # the error, if any
    xcb.xcb_request_check.argtypes = [ctypes.c_void_p, ctypes.c_uint]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    free.argtypes = [ctypes.c_void_p]
    connection = xcb.xcb_connect(session.display.encode(), None)
    try:
        if xcb.xcb_connection_has_error(connection):
            raise AssertionError(f"no X connection to {session.display}")

        def atom(name):
            reply = xcb.xcb_intern_atom_reply(connection, xcb.xcb_intern_atom(connection, 0, len(name), name), None)
            value = reply[2]
            free(reply)
            return value

        def set_property(name, type_, values):
            data = (ctypes.c_uint32 * len(values))(*values)
            error = xcb.xcb_request_check(connection, xcb.xcb_change_property_checked(
                connection, 0, root, atom(name), type_, 32, len(values), data))  # 0: replace
            if error:
                free(error)
                raise AssertionError(f"{name.decode()} was not set on the root window")

        atom_type, window_type = 4, 33
        # the check window names itself: the root stands in for the window manager's own
        set_property(b"_NET_SUPPORTING_WM_CHECK", window_type, [root])
        set_property(b"_NET_SUPPORTED", atom_type, [atom(b"_NET_REQUEST_FRAME_EXTENTS"), atom(b"_NET_FRAME_EXTENTS")])
    finally:
        xcb.xcb_disconnect(connection)
    claim = session.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED").stdout
    if "_NET_REQUEST_FRAME_EXTENTS" not in claim or f"window id # {root:#x}" not in claim:
        raise AssertionError(f"the root window does not claim a window manager: {claim}")


class WindowTestCase(unittest.TestCase):
    maxDiff = None

    def start(self, session):
        """Starts the program and waits for its main window, active; gives (process, window)."""
        program = session.start_program()
        window = session.wait_window(MAIN_TITLE, program)
        return program, window

    def close(self, session, window, program):
        code = session.close_politely(window, program)
        self.assertEqual(code, 0, "exit code after a polite close; the program's last words:\n"
                         + last_lines(session.program_log()))

    def assertStored(self, session, values):
        self.assertEqual(session.read_store(), dwords(values))

    def assertLines(self, text, count, pattern):
        lines = text.split("\n")
        self.assertEqual(len(lines), count, f"lines of {text!r}")
        for line in lines:
            self.assertRegex(line, "^" + pattern.pattern + "$")


# --- the tests ----------------------------------------------------------

class FirstStart(WindowTestCase):
    """The first start with nothing stored, and the first polite close."""

    def test_first_start_and_first_close(self):
        cases = [
            # name, XDG_CONFIG_HOME set (else the store goes to $HOME/.config), screenshot
            ("XDG_CONFIG_HOME set", True, "first-start.png"),
            ("XDG_CONFIG_HOME unset", False, None),
        ]
        for name, xdg_config_home, screenshot in cases:
            with self.subTest(name), Session(xdg_config_home=xdg_config_home) as s:
                program, window = self.start(s)
                wait_until("openbox to frame the window", lambda: s.frame_extents(window),
                           lambda frame: frame is not None and frame[2] > 0)
                s.wait_outer_size(window, (250, 235))
                # a close button, no minimise or maximise (openbox draws those two all the same)
                functions = s.motif_functions(window)
                self.assertTrue(functions & MWM_FUNC_CLOSE, f"functions {functions:#x}")
                self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), f"functions {functions:#x}")
                if screenshot and options.output_dir:
                    s.screenshot(Path(options.output_dir) / screenshot)

                # the start-up run: eight lower-case letters, vowel first, marked as a secret
                password = s.wait_selection("a password on the clipboard", lambda t: t != "")
                self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
                targets = s.selection(target="TARGETS").split()
                self.assertIn("text/plain", targets)
                self.assertEqual(s.selection(target="x-kde-passwordManagerHint"), "secret")

                # the focus is in the length field with its text selected: copying takes "8"
                s.key("ctrl+c")
                s.wait_selection("the length field's text on the clipboard", lambda t: t == "8")
                # seven Tabs on, past the fields, the button and the check boxes, the result field
                s.key(*["Tab"] * 7, "ctrl+c")
                s.wait_selection("the result field's text on the clipboard", lambda t: t == password)

                self.assertFalse(s.store_file().exists(), "no store before the first close")
                self.assertFalse(s.store_file().parent.exists(), "no store folder before the first close")
                self.close(s, window, program)
                self.assertStored(s, DEFAULTS)
                # UTF-8 with the version 5 header, which the registry editor imports as it is
                # (tests/windows/regedit_import.sh)
                new_store = Path(__file__).resolve().parents[1] / "store" / "exports" / "new-store.reg"
                self.assertEqual(s.store_file().read_bytes(), new_store.read_bytes())


class WindowFrame(WindowTestCase):
    """The outer size, frame included, follows the length and the count; the top-left corner stays."""

    def test_outer_size_follows_the_settings(self):
        steps = [
            # keys, each step from the length field and back; outer size after them
            (["ctrl+a", "20"], (290, 235)),
            (["ctrl+a", "10"], (240, 235)),
            (["ctrl+a", "11"], (245, 235)),
            (["ctrl+a", "9"], (250, 235)),
            (["Tab", "Tab", "3", "shift+Tab", "shift+Tab"], (250, 276)),
            (["ctrl+a", "20"], (290, 276)),
            (["Tab", "Tab", "1", "shift+Tab", "shift+Tab"], (290, 235)),
        ]
        with Session() as s:
            program, window = self.start(s)
            wait_until("openbox to frame the window", lambda: s.frame_extents(window),
                       lambda frame: frame is not None and frame[2] > 0)
            s.wait_outer_size(window, (250, 235))
            corner = s.outer_geometry(window)[:2]
            for keys, size in steps:
                with self.subTest(keys=keys):
                    for k in keys:
                        s.type(k) if k.isdigit() else s.key(k)
                    s.wait_outer_size(window, size)
                    self.assertEqual(s.outer_geometry(window)[:2], corner, "the top-left corner stays")
            # A frame the window manager changes and tells in the property alone, with no
            # move or resize of its own: the client area gives way to it.
            s.run("xprop", "-id", str(window), "-f", "_NET_FRAME_EXTENTS", "32c", "-set", "_NET_FRAME_EXTENTS",
                  "10, 10, 40, 10")
            s.wait_outer_size(window, steps[-1][1])
            self.close(s, window, program)


class Centring(WindowTestCase):
    """Every first showing is centred by the outer size, frame included."""

    STARTS = 10

    def test_centred_at_every_start(self):
        # nothing stored: the outer size of length 8 and count 1, centred by halves rounded down
        size = (250, 235)
        centre = ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2)

        def centred(geometry):
            # within a pixel of the centre: the halves may round either way
            return geometry is not None and all(abs(a - b) <= 1 for a, b in zip(geometry[:2], centre))

        with Session() as s:
            # the first start off the centre ends the test: each one waits its full bound
            for start in range(1, self.STARTS + 1):
                config = s.dir / f"config-{start}"
                config.mkdir()
                s.env["XDG_CONFIG_HOME"] = str(config)  # a first start each time
                program, window = self.start(s)
                wait_until(f"start {start}: the frame's top-left at {centre}", lambda: s.outer_geometry(window),
                           centred)
                wait_until(f"start {start}: the outer size {size}", lambda: s.outer_size(window), lambda o: o == size)
                end(program)

    def test_centred_on_scaled_screens(self):
        # The desktops' own ways to scale: Qt's factor, Qt's font density, and the
        # X resources' Xft.dpi. The outer size is the settings' scaled to the
        # screen's own pixels, to the rounding of the client area and of
        # openbox's frame, which is not scaled.
        cases = [
            # name, environment, X resources, scale, screenshot
            ("QT_SCALE_FACTOR=1.5", {"QT_SCALE_FACTOR": "1.5"}, None, 1.5, "scale-1.5.png"),
            ("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}, None, 2.0, "scale-2.png"),
            ("QT_FONT_DPI=144", {"QT_FONT_DPI": "144"}, None, 1.5, None),
            ("Xft.dpi: 144", {}, "Xft.dpi: 144\n", 1.5, "xft-dpi-144.png"),
        ]
        starts = 3
        for name, env, resources, scale, screenshot in cases:
            with self.subTest(name), Session(env=env) as s:
                if resources:
                    (s.dir / "resources").write_text(resources)
                    s.run("xrdb", "-merge", str(s.dir / "resources"))
                expected = (250 * scale, 235 * scale)

                def placed(geometry):
                    # centred within a pixel, the title bar on the screen, and the scaled size
                    return (geometry is not None and geometry[0] >= 0 and geometry[1] >= 0
                            and abs(2 * geometry[0] + geometry[2] - SCREEN[0]) <= 2
                            and abs(2 * geometry[1] + geometry[3] - SCREEN[1]) <= 2
                            and all(abs(size - want) <= scale + 1 for size, want in zip(geometry[2:], expected)))

                for start in range(1, starts + 1):
                    config = s.dir / f"config-{start}"
                    config.mkdir()
                    s.env["XDG_CONFIG_HOME"] = str(config)
                    program, window = self.start(s)
                    wait_until("openbox to frame the window", lambda: s.frame_extents(window),
                               lambda frame: frame is not None and frame[2] > 0)
                    wait_until(f"start {start}: centred at about {expected}", lambda: s.outer_geometry(window), placed)
                    if start == 1 and screenshot and options.output_dir:
                        s.screenshot(Path(options.output_dir) / screenshot)
                    end(program)
                    s.processes.remove(program)

    def test_centred_when_the_window_manager_does_not_answer(self):
        # With no answer about the frame the window still comes, centred by what
        # is known: here no window manager maps it, so it has no frame at all.
        size = (250, 235)
        centre = ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2)
        with Session(window_manager=False) as s:
            claim_silent_window_manager(s)
            program = s.start_program()
            window = wait_until("a visible window", lambda: s.visible_windows(MAIN_TITLE))[0]
            wait_until(f"the window at {centre} with the size {size}", lambda: s.outer_geometry(window),
                       lambda geometry: geometry == centre + size)
            self.assertIsNone(program.poll(), "the program runs")


class Maximise(WindowTestCase):
    """The window has no maximise button and its sizes are the rules': however
    openbox maximises it, it is given back at its place and size."""

    def test_maximising_gives_the_window_back(self):
        size = (250, 235)
        centre = ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2)
        # Each: the way, what it does; the geometry is the frame's, read before.
        ways = [
            ("wmctrl", lambda s, w, g: s.run("wmctrl", "-i", "-r", str(w), "-b", "add,maximized_vert,maximized_horz")),
            # openbox's buttons at the title's right: iconify, maximise, close, each 16 pixels
            ("openbox's maximise button", lambda s, w, g: s.run(
                "xdotool", "mousemove", str(g[0] + g[2] - 27), str(g[1] + 9), "click", "1")),
        ]
        with Session() as s:
            program, window = self.start(s)
            s.wait_outer_size(window, size)
            wait_until("the window centred", lambda: s.outer_geometry(window), lambda g: g[:2] == centre)
            for name, maximise in ways:
                with self.subTest(name):
                    geometry = s.outer_geometry(window)
                    # openbox's every change of the window's state, as it makes it
                    spy = s._start(["xprop", "-spy", "-id", str(window), "_NET_WM_STATE"], "xprop",
                                   stdout=subprocess.PIPE)
                    try:
                        output = [b""]

                        def states():
                            if select.select([spy.stdout], [], [], 0.05)[0]:
                                output[0] += os.read(spy.stdout.fileno(), 4096)
                            return output[0].decode().splitlines()

                        # xprop reports the state it found once it listens: a change before
                        # that would pass unseen.
                        wait_until("xprop's first report of the state", states, lambda lines: len(lines) >= 1)
                        maximise(s, window, geometry)
                        # xprop reads the state when the notice of a change reaches it, so a
                        # maximise the program undoes at once may read as the state after it:
                        # what is certain is two changes (openbox's and the undoing) and the end.
                        wait_until("the window maximised and given back", states, lambda lines: len(
                            lines) >= 3 and "MAXIMIZED" not in lines[-1])
                    finally:
                        end(spy)
                        s.processes.remove(spy)
                    wait_until(f"the window back at {geometry}", lambda: s.outer_geometry(window),
                               lambda g: g == geometry)
            self.close(s, window, program)


class NextRun(WindowTestCase):
    """Settings made by typing in one run shape the window of the next."""

    def test_settings_shape_the_next_start(self):
        sentinel = "vom Test gesetzt"
        cases = [
            # name, keys from the length field, size after them, stored, clipboard at the next start
            ("count 5", ["Tab", "Tab", "5"], (250, 308), {"Anzahl": 5}, None),
            ("length 20", ["20"], (290, 235), {"Laenge": 20}, password_pattern(20)),
            ("length 10, special character", ["10", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"],
             (240, 235), {"Laenge": 10, "Sonderzeichen": 1}, password_pattern(10, special=True)),
            ("length 12, 3 digits, capital, digits first, count 2",
             ["12", "Tab", "3", "Tab", "2", "Tab", "Tab", "space", "Tab", "space"],
             (250, 260), {"Laenge": 12, "zahlen": 3, "Anzahl": 2, "GrosserAnfang": 1, "zahlAnfang": 1}, None),
        ]
        for name, keys, size, changed, next_password in cases:
            stored = {**DEFAULTS, **changed}
            with self.subTest(name), Session() as s:
                program, window = self.start(s)
                for k in keys:
                    s.key(k) if not k.isdigit() else s.type(k)
                s.wait_outer_size(window, size)
                self.close(s, window, program)
                self.assertStored(s, stored)

                s.own_clipboard(sentinel)
                program, window = self.start(s)
                s.wait_outer_size(window, size)
                if next_password:
                    password = s.wait_selection("the start-up password", lambda t: t != sentinel)
                    self.assertRegex(password, "^" + next_password.pattern + "$")
                else:
                    # no start-up run; Enter makes the list and leaves the clipboard alone
                    self.assertEqual(s.selection(), sentinel)
                    s.key("Return", *["Tab"] * 7, "ctrl+a")  # length field to the list
                    listed = s.wait_selection("the list, selected", lambda t: t.count("\n") == stored["Anzahl"] - 1,
                                              selection="primary")
                    self.assertLines(listed, stored["Anzahl"], password_pattern(
                        stored["Laenge"], stored["zahlen"], special=bool(stored["Sonderzeichen"]),
                        capital=bool(stored["GrosserAnfang"]), digits_first=bool(stored["zahlAnfang"])))
                    self.assertEqual(s.selection(), sentinel)
                self.close(s, window, program)
                self.assertStored(s, stored)


class Keyboard(WindowTestCase):
    """The window driven by the keyboard alone, through its tab order."""

    def test_typing_tab_and_enter_make_a_list(self):
        cases = [
            # length, digits, count typed; check boxes ticked; outer size; one line of the list
            ("20", "0", "3", set(), (290, 276), password_pattern(20)),
            ("12", "3", "2", {"Gross"}, (250, 260), password_pattern(12, 3, capital=True)),
            ("10", "2", "4", {"nr", "Sonder"}, (240, 292), password_pattern(10, 2, special=True, digits_first=True)),
            ("3", "3", "5", {"Gross", "Sonder"}, (250, 308), password_pattern(3, 3, special=True, capital=True)),
        ]
        for length, digits, count, ticked, size, line in cases:
            with self.subTest(length=length, digits=digits, count=count, ticked=sorted(ticked)), Session() as s:
                program, window = self.start(s)
                start_password = s.wait_selection("the start-up password", lambda t: t != "")

                # typed over the selected texts, each field reached by Tab
                s.type(length)
                s.key("Tab")
                s.type(digits)
                s.key("Tab")
                s.type(count)
                s.wait_outer_size(window, size)

                s.key("Tab")  # to "Erstellen"
                for box in ("Gross", "nr", "Sonder"):
                    s.key("Tab", *(["space"] if box in ticked else []))
                s.key("Return")  # on a check box: "Erstellen"
                s.key("Tab", "ctrl+a")  # into the list, and select it all
                listed = s.wait_selection(f"{count} lines selected", lambda t: t.count("\n") == int(count) - 1,
                                          selection="primary")
                self.assertLines(listed, int(count), line)
                self.assertEqual(s.selection(), start_password, "a list run leaves the clipboard alone")
                s.key("ctrl+c")
                s.wait_selection("the list copied", lambda t: t == listed)

                # Enter in the list only starts a new line
                s.key("ctrl+End", "Return", "ctrl+a")
                s.wait_selection("the list with a new empty line", lambda t: t == listed + "\n", selection="primary")
                s.wait_outer_size(window, size)
                self.close(s, window, program)


class ResultFieldCopies(WindowTestCase):
    """Every way a keyboard user copies the password out of the result field
    marks it as a secret, the selection (PRIMARY) as well."""

    def test_every_copy_is_marked_as_a_secret(self):
        sentinel = "vom Test gesetzt"
        cases = [
            # name, keys in the result field, the field keeps its text
            ("Ctrl+C", ["ctrl+c"], True),
            ("Ctrl+Insert", ["ctrl+Insert"], True),
            ("context menu: Kopieren", ["Menu", "k"], True),
            ("Ctrl+X", ["ctrl+x"], False),
            ("context menu: Ausschneiden", ["Menu", "a"], False),
            # X11's own keys: delete to the end of the line (here from its start), the whole line
            ("Ctrl+K", ["Home", "ctrl+k"], False),
            ("Ctrl+U", ["ctrl+u"], False),
        ]
        with Session() as s:
            # Length 20: two passwords in a row are the same once in 10^20, so a new
            # one on the clipboard is the run's.
            s.write_store(dwords({**DEFAULTS, "Laenge": 20}))
            program, window = self.start(s)
            password = s.wait_selection("the start-up password", lambda t: t != "")
            s.key(*["Tab"] * 7)  # past the fields, the button and the check boxes
            for name, keys, kept in cases:
                with self.subTest(name):
                    s.key("ctrl+a")  # selected, and so on PRIMARY
                    s.wait_selection("the password selected", lambda t: t == password, selection="primary")
                    self.assertEqual(s.selection("primary", target="x-kde-passwordManagerHint"), "secret")
                    s.own_clipboard(sentinel)
                    s.key(*keys)
                    s.wait_selection(f"the password copied by {name}", lambda t: t == password)
                    self.assertEqual(s.selection(target="x-kde-passwordManagerHint"), "secret")
                    # what the field holds now: a letter typed at its end, and all of it copied
                    s.key("End", "x", "ctrl+a", "ctrl+c")
                    s.wait_selection("the field copied", lambda t: t == (password + "x" if kept else "x"))
                    s.key("Return")  # Enter in the field makes the next password
                    password = s.wait_selection("a new password", lambda t: t not in (password, "x", password + "x"))
            self.close(s, window, program)


class GtkDesktops(WindowTestCase):
    """Enter under the GTK platform theme that GNOME, XFCE and Cinnamon load:
    there check boxes and group boxes take Return for themselves."""

    def test_enter_in_every_field_and_on_a_check_box(self):
        # Length 20: two passwords in a row are the same once in 10^20, so a new
        # one on the clipboard is the run's.
        stored = {**DEFAULTS, "Laenge": 20}
        controls = [
            # Tabs from the control before, the control
            (0, "Edit1"), (1, "Edit3"), (1, "Edit2"), (2, "Gross"), (1, "nr"), (1, "Sonder"),
        ]
        for desktop in ("GNOME", "XFCE", "X-Cinnamon"):
            with self.subTest(desktop), Session(env={"XDG_CURRENT_DESKTOP": desktop, "QT_DEBUG_PLUGINS": "1"}) as s:
                s.write_store(dwords(stored))
                program, window = self.start(s)
                self.assertTrue(re.search(r'/platformthemes/libqgtk3\.so" loaded library', s.program_log()),
                                "the program runs under GTK's platform theme")
                password = s.wait_selection("the start-up password", lambda t: t != "")
                for tabs, control in controls:
                    s.key(*["Tab"] * tabs, "Return")
                    made = s.wait_selection(f"a new password after Enter in {control}", lambda t: t != password)
                    # a check box is not ticked by Enter: the password keeps its shape
                    self.assertRegex(made, "^" + password_pattern(20).pattern + "$", control)
                    password = made
                self.close(s, window, program)
                self.assertStored(s, stored)


class FaultyStore(WindowTestCase):
    """A stored value that cannot be read: the error box, then the window."""

    def test_faulty_value_is_reported_before_the_window(self):
        sentinel = "vom Test gesetzt"
        stored = {"Laenge": "dword:0000000c", "zahlen": "dword:00000002", "Anzahl": "dword:00000005",
                  "Sonderzeichen": "dword:00000001", "GrosserAnfang": "dword:00000001", "zahlAnfang": "dword:00000001"}
        cases = [
            # name, change to the stored values, length shown, values saved at the next close
            ("zahlen a short text", {"zahlen": '"2"'}, "12", {**DEFAULTS, "Laenge": 12}),
            ("Anzahl missing", {"Anzahl": None}, "12", {**DEFAULTS, "Laenge": 12, "zahlen": 2}),
            ("Laenge a long text", {"Laenge": '"zwanzig"'}, "8", DEFAULTS),
        ]
        for name, change, length, saved in cases:
            with self.subTest(name), Session() as s:
                values = {k: v for k, v in {**stored, **change}.items() if v is not None}
                s.write_store(values)
                s.own_clipboard(sentinel)
                program = s.start_program()

                s.wait_window(ERROR_BOX_TITLE, program)
                self.assertEqual(s.visible_windows(MAIN_TITLE), [], "the error box comes before the window")
                s.key("Return")
                window = s.wait_window(MAIN_TITLE, program)
                self.assertEqual(s.visible_windows(ERROR_BOX_TITLE), [])
                self.assertEqual(s.selection(), sentinel, "no start-up run")
                s.key("ctrl+c")  # the length field, focused with its text selected
                s.wait_selection("the length as loaded", lambda t: t == length)

                self.close(s, window, program)
                self.assertStored(s, saved)


class GermanLocale(WindowTestCase):
    """German and left to right in every locale: a count from 1000 up with the
    German separator and the digits 0-9, the controls drawn as under the C
    locale (an Arabic or Persian translation of Qt would mirror them), and the
    list's passwords leaving it marked as secrets."""

    # client area, away from the fields' cursor, the random sample and the pointer
    GROUP_TITLE = (0, 0, 232, 14)
    CHECK_BOXES = (0, 80, 232, 48)

    def test_german_and_left_to_right(self):
        available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        cases = [
            # name, locale, stored count, keys in the count field, screenshot
            ("C: stored 1000", "C.UTF-8", 1000, [], None),
            ("German: stored 1000", "de_DE.UTF-8", 1000, [], None),
            ("German: Up from 999", "de_DE.UTF-8", 999, ["Up"], None),
            ("Arabic: stored 1000", "ar_EG.UTF-8", 1000, [], "locale-ar_EG.png"),
            ("Persian: Up from 999", "fa_IR.UTF-8", 999, ["Up"], "locale-fa_IR.png"),
        ]
        drawn_under_c = None
        for name, locale, count, keys, screenshot in cases:
            with self.subTest(name), Session(locale=locale) as s:
                if locale.replace("UTF-8", "utf8") not in available:
                    self.fail(f"the locale {locale} is missing; scripts/deps test makes it")
                s.write_store(dwords({**DEFAULTS, "Anzahl": count}))
                program, window = self.start(s)
                pixels = wait_until("the check boxes drawn", lambda: s.window_pixels(window),
                                    lambda p: len(p.colours(*self.CHECK_BOXES)) > 2, interval=0.2)
                drawn = [self.region(pixels, r) for r in (self.GROUP_TITLE, self.CHECK_BOXES)]
                if screenshot and options.output_dir:
                    s.screenshot(Path(options.output_dir) / screenshot)
                if drawn_under_c is None:
                    drawn_under_c = drawn
                self.assertTrue(drawn == drawn_under_c, "the group's title and the check boxes as under C")

                s.key("Tab", "Tab", *keys, "ctrl+a", "ctrl+c")  # the count field's text
                s.wait_selection("the count field's text", lambda t: t == "1.000")
                # 16,228 pixels asked for: the screen's height is the most it gets
                s.wait_outer_size(window, (250, SCREEN[1]))

                s.key("Return", *["Tab"] * 5, "ctrl+a")  # count field to the list
                listed = s.wait_selection("1000 lines selected", lambda t: t.count("\n") == 999, selection="primary")
                self.assertLines(listed, 1000, password_pattern(8))
                self.assertSecret(s.selection("primary", target="TARGETS"))
                s.key("ctrl+c")
                s.wait_selection("the list copied", lambda t: t == listed)
                self.assertSecret(s.selection(target="TARGETS"))
                self.close(s, window, program)
                self.assertStored(s, {**DEFAULTS, "Anzahl": 1000})

    @staticmethod
    def region(pixels, rectangle):
        left, top, width, height = rectangle
        return [pixels.at(x, y) for y in range(top, top + height) for x in range(left, left + width)]

    def assertSecret(self, targets):
        """Plain text marked as a secret, and no other form of it (HTML, ODT) beside."""
        self.assertIsNotNone(targets)
        offered = set(targets.split())
        self.assertIn("x-kde-passwordManagerHint", offered)
        self.assertFalse(offered & {"text/html", "application/vnd.oasis.opendocument.text", "text/markdown"},
                         f"rich forms of the passwords: {sorted(offered)}")


class ColourSchemes(WindowTestCase):
    """The sample and the copy picture read on light and dark desktops (a qt6ct colour scheme)."""

    SAMPLE = (100, 33, 75, 19)  # client area: the sample at any length up to 14, on the group box alone
    COPY_PICTURE = (198, 148, 18, 17)  # client area: the copy button's picture

    def test_contrast_on_the_screen(self):
        schemes = Path("/usr/share/qt6ct/colors")
        cases = [
            # name, qt6ct colour scheme (None: Qt's own light palette), screenshot
            ("Qt's light palette", None, "light.png"),
            ("darker: dark grey", schemes / "darker.conf", "dark.png"),
            ("waves: navy", schemes / "waves.conf", None),
            ("dusk: mid grey", schemes / "dusk.conf", None),
        ]
        for name, scheme, screenshot in cases:
            with self.subTest(name), Session(env={"QT_QPA_PLATFORMTHEME": "qt6ct"} if scheme else None) as s:
                if scheme:
                    if not scheme.exists():
                        self.fail(f"{scheme} is missing; scripts/deps test installs qt6ct")
                    (s.config_home / "qt6ct").mkdir()
                    (s.config_home / "qt6ct" / "qt6ct.conf").write_text(
                        f"[Appearance]\ncolor_scheme_path={scheme}\ncustom_palette=true\nstyle=Fusion\n")
                program, window = self.start(s)
                s.wait_outer_size(window, (250, 235))
                # the picture of a settled window: the sample and the picture no longer change
                pixels = wait_until("the sample drawn", lambda: s.window_pixels(window),
                                    lambda p: len(p.colours(*self.SAMPLE)) > 2, interval=0.2)
                sample, background, ink = ink_contrast(pixels, self.SAMPLE)
                picture = ink_contrast(pixels, self.COPY_PICTURE)[0]
                print(f"{name}: sample {sample:.2f}:1 ({ink} on {background}), copy picture {picture:.2f}:1",
                      file=sys.stderr)
                if screenshot and options.output_dir:
                    s.screenshot(Path(options.output_dir) / screenshot)
                if not scheme:
                    self.assertEqual(ink, (0, 0, 128), "navy on Qt's light palette")
                self.assertGreaterEqual(sample, 4.5, f"the sample's contrast, {ink} on {background}")
                # pictures and other non-text marks need 3:1
                self.assertGreaterEqual(picture, 3.0, "the copy picture's contrast")
                self.close(s, window, program)


GROUPS = [FirstStart, WindowFrame, Centring, Maximise, NextRun, Keyboard, ResultFieldCopies, GtkDesktops, FaultyStore,
          GermanLocale, ColourSchemes]

if __name__ == "__main__":
    main(__doc__, GROUPS)
