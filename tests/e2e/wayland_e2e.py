#!/usr/bin/env python3
"""End-to-end tests of the window program as a native Wayland client.

Every test starts its own compositor: sway on its headless backend, with a
rule that floats every window, as a stacking desktop places them. sway refuses
to run as root, so when the suite runs as root the compositor, the program and
the clients (wtype, wl-paste, swaymsg, grim) run as the user nobody through
setpriv, with a copy of the program, a runtime folder and a home of that
user's own. A seat has a keyboard only while a virtual keyboard exists, so a
wtype that sleeps keeps one for the session's length. The test types with
wtype, reads the clipboard with wl-paste and the window's geometry with
swaymsg, from outside the program.

    wayland_e2e.py --program PATH [--output-dir DIR] GROUP[.TEST]...
"""

import json
import os
import pwd
import re
import shutil
import stat
import subprocess
import unittest
from pathlib import Path

from e2e_support import (DEFAULTS, MAIN_TITLE, WAIT, ProcessSession, WaylandKeyboard, dwords, main,
                         offered_selections, options, password_pattern, read_store, record_stacks, refocus,
                         store_file, wait_presses_handled, wait_until)

APP_ID = "de.korvel.passwortgenerator"
SECRET_HINT = "x-kde-passwordManagerHint"
SESSION_LENGTH_MS = 300_000  # the virtual keyboard's life: past the test's time limit (TIMEOUT in CMakeLists.txt)

SWAY_CONFIG = """\
output HEADLESS-1 resolution 1024x768 position 0 0
# no X server: even a lazy Xwayland claims an X display number, and an Xvfb of
# another test started at the same moment could be handed the same one
xwayland disable
# as on a stacking desktop: windows float at the size they ask for
for_window [app_id=".*"] floating enable
"""


class WaylandSession(WaylandKeyboard, ProcessSession):
    """A headless sway, a home of its own, and the processes started there as the session's user."""

    def __init__(self, scale=None):
        super().__init__("pwgen-wayland-")
        self.scale = scale
        try:
            self._prepare()
            self._start_compositor()
            # a keyboard on the seat, so that the window can get the input focus
            self._start(["wtype", "-s", str(SESSION_LENGTH_MS), "-k", "Shift_L"], "keyboard")
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def _prepare(self):
        as_root = os.geteuid() == 0
        user = pwd.getpwnam("nobody") if as_root else pwd.getpwuid(os.geteuid())
        self.dir.chmod(0o755)  # the session's user reaches its folders and the program through it
        self.home = self.dir / "home"
        self.config_home = self.dir / "config"
        self.runtime = self.dir / "runtime"
        for d in (self.home, self.config_home, self.runtime):
            d.mkdir()
            os.chown(d, user.pw_uid, user.pw_gid)
        self.runtime.chmod(0o700)
        self.program = self.dir / "passwortgenerator"
        shutil.copy(options.program, self.program)
        self.program.chmod(stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        (self.dir / "sway.conf").write_text(SWAY_CONFIG + (f"output HEADLESS-1 scale {self.scale}\n" if self.scale else ""))
        (self.dir / "sway.conf").chmod(0o644)
        self.as_user = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups",
                        "--reset-env", "--pdeathsig=KILL"] if as_root else []
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": str(self.home),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_CONFIG_HOME": str(self.config_home),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",  # no bus, and none started for us
        }

    def _argv(self, argv, extra_env=None):
        """argv run as the session's user, with the session's environment and nothing else."""
        env = {**self.env, **(extra_env or {})}
        return self.as_user + ["env", "-i"] + [f"{k}={v}" for k, v in env.items()] + list(argv)

    def _start(self, argv, log_name, extra_env=None, **kwargs):
        return self.spawn_logged(self._argv(argv, extra_env), log_name, **kwargs)

    def _start_compositor(self):
        self.compositor = self._start(["sway", "--config", str(self.dir / "sway.conf")], "sway", extra_env={
            "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"})

        def sockets():
            if self.compositor.poll() is not None:
                raise AssertionError(f"sway ended with {self.compositor.returncode}")
            names = [p.name for p in self.runtime.iterdir()]
            display = [n for n in names if re.fullmatch(r"wayland-\d+", n)]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (display[0], ipc[0]) if display and ipc else None

        display, ipc = wait_until("sway's sockets", sockets)
        self.env["WAYLAND_DISPLAY"] = display
        self.env["SWAYSOCK"] = str(self.runtime / ipc)
        wait_until("sway to answer", lambda: self.run("swaymsg", "-t", "get_outputs", check=False).returncode == 0)

    def command(self, argv):
        # clients run as the session's user, with the environment on their command line
        return self._argv(argv), None

    # the clipboard, seen from outside the program
    def clipboard(self, mime_type=None):
        result = self.run("wl-paste", "--no-newline", *(["--type", mime_type] if mime_type else []), check=False)
        return result.stdout if result.returncode == 0 else None

    def clipboard_text(self, mime_type=None, primary=False):
        result = self.run("wl-paste", "--no-newline", *(["--primary"] if primary else []),
                          *(["--type", mime_type] if mime_type else []), check=False)
        return result.stdout if result.returncode == 0 else None

    def clipboard_types(self):
        result = self.run("wl-paste", "--list-types", check=False)
        return result.stdout.split() if result.returncode == 0 else []

    def wait_clipboard(self, what, accept):
        return wait_until(what, self.clipboard, lambda text: text is not None and accept(text))

    # the window, as sway sees it
    def window(self):
        """The program's window in sway's tree, or None."""
        tree = json.loads(self.run("swaymsg", "--raw", "--type", "get_tree").stdout)
        nodes = [tree]
        while nodes:
            node = nodes.pop()
            if node.get("app_id") == APP_ID:
                return node
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def client_size(self):
        window = self.window()
        return window and (window["window_rect"]["width"], window["window_rect"]["height"])

    def wait_client_size(self, size):
        return wait_until(f"client size {size}", self.client_size, lambda s: s == size)

    def screenshot(self, name):
        shot = self.runtime / name
        self.run("grim", str(shot))
        if options.output_dir:
            shutil.copy(shot, Path(options.output_dir) / name)

    # the program
    def start_program(self):
        # its Wayland traffic tells when it has handled a key (see e2e_support.wait_presses_handled)
        process = self._start([str(self.program)], "program", extra_env={"QT_QPA_PLATFORM": "wayland",
                                                                          "WAYLAND_DEBUG": "1"})
        window = wait_until("the window, focused", self.window, lambda w: w is not None and w.get("focused"))
        if window.get("name") != MAIN_TITLE or window.get("type") != "floating_con":
            raise AssertionError(f"unexpected window: {window.get('name')!r}, {window.get('type')!r}")
        return process

    def close_window(self, program):
        """Asks the window to close, as the compositor's close does; gives the exit code."""
        self.run("swaymsg", f'[app_id="{APP_ID}"] kill')
        try:
            return program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            record_stacks(program, self.dir / "program-stacks.log")
            raise AssertionError(f"the program still runs {WAIT:.0f} s after the close request "
                                 "(where it stands: program-stacks.log)") from None

    def read_store(self):
        return read_store(self.config_home)


class WaylandTestCase(unittest.TestCase):
    maxDiff = None

    def close(self, session, program):
        code = session.close_window(program)
        self.assertEqual(code, 0, "exit code after the compositor's close (the program's log is kept)")


class WaylandClipboard(WaylandTestCase):
    """The start-up password reaches the clipboard at the first focus; Enter copies; a close saves."""

    def test_start_up_copy_enter_and_close(self):
        with WaylandSession() as s:
            program = s.start_program()
            # sway, as wlroots does, takes a selection only with the serial of an
            # input event: the copy made again at the focus takes at the first key
            s.key("Shift_L")
            password = s.wait_clipboard("the start-up password on the clipboard", lambda t: t != "")
            self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
            types = s.clipboard_types()
            self.assertIn("text/plain", types)
            self.assertIn(SECRET_HINT, types)
            self.assertEqual(s.clipboard(SECRET_HINT), "secret")
            s.screenshot("wayland.png")

            # Enter in the length field presses "Erstellen": a new password, copied
            s.key("Return")
            second = s.wait_clipboard("a new password on the clipboard", lambda t: t != password)
            self.assertRegex(second, "^" + password_pattern(8).pattern + "$")
            self.assertEqual(s.clipboard(SECRET_HINT), "secret")

            self.assertFalse(store_file(s.config_home).exists(), "no store before the first close")
            self.close(s, program)
            self.assertEqual(s.read_store(), dwords(DEFAULTS))

    def test_another_clients_copy_survives_a_key(self):
        with WaylandSession() as s:
            program = s.start_program()
            # sway offers the data-control protocol: wl-copy copies without the focus,
            # and serves the text as a process of the session's until it ends
            s._start(["wl-copy", "--foreground", "von einem anderen"], "wl-copy")
            s.wait_clipboard("another client's copy on the clipboard", lambda t: t == "von einem anderen")
            since = len(s.program_log())
            s.key("Shift_L")
            s.key("Tab")
            # what the program did at the first press reached the compositor before its answer after the Tab
            wait_presses_handled(s, 2, since)
            self.assertEqual(s.clipboard(), "von einem anderen")
            self.close(s, program)


    def test_start_up_copy_survives_a_second_focus(self):
        # The clipboard holds another client's copy before the start; another window takes
        # the focus and gives it back before the first key: sway tells the program what
        # stands on the clipboard at each focus, the same copy again.
        with WaylandSession() as s:
            s._start(["wl-copy", "--foreground", "von vorher"], "wl-copy")
            s.wait_clipboard("another client's copy on the clipboard", lambda t: t == "von vorher")
            program = s.start_program()
            refocus(s, s._start, s.program_log)
            s.key("Shift_L")
            password = s.wait_clipboard("the start-up password", lambda t: t != "von vorher")
            self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
            self.close(s, program)


class WaylandResultFieldCopies(WaylandTestCase):
    """The keyboard's copies out of the result field carry the secret mark, the
    primary selection as well."""

    def test_every_copy_is_marked_as_a_secret(self):
        with WaylandSession() as s:
            program = s.start_program()
            s.key("Shift_L")
            password = s.wait_clipboard("the start-up password on the clipboard", lambda t: t != "")
            s.key(*["Tab"] * 7, "ctrl+a")  # into the result field, its text selected
            wait_until("the password on the primary selection", lambda: s.clipboard_text(primary=True),
                       lambda t: t == password)
            self.assertEqual(s.clipboard_text(SECRET_HINT, primary=True), "secret")
            s.key("End", "shift+Left", "shift+Left")  # a selection by other keys
            wait_until("the last two letters on the primary selection", lambda: s.clipboard_text(primary=True),
                       lambda t: t == password[-2:])
            # every primary selection the program set, from the first offer on: marked
            selections = offered_selections(s.program_log())
            self.assertGreaterEqual(len(selections), 3, selections)
            for formats in selections:
                self.assertIn(SECRET_HINT, formats, f"the primary selections offered: {selections}")
            s.key("ctrl+a")
            for keys in (["ctrl+c"], ["ctrl+Insert"], ["ctrl+x"]):
                with self.subTest(keys=keys):
                    s._start(["wl-copy", "--foreground", "vom Test gesetzt"], "wl-copy")
                    s.wait_clipboard("the test's copy", lambda t: t == "vom Test gesetzt")
                    s.key(*keys)
                    s.wait_clipboard(f"the password copied by {keys}", lambda t: t == password)
                    self.assertEqual(s.clipboard(SECRET_HINT), "secret")
            self.close(s, program)


class WaylandWindowSize(WaylandTestCase):
    """The client area follows the length and the count as on X11, and the next start keeps it."""

    def test_client_size_follows_the_settings(self):
        # With the compositor's decorations the program knows no frame: the
        # client area takes the outer sizes that X11 gives the framed window.
        steps = [
            # keys, each step from the length field and back; client size after them
            (["ctrl+a", "20"], (290, 235)),
            (["ctrl+a", "10"], (240, 235)),
            (["Tab", "Tab", "3", "shift+Tab", "shift+Tab"], (240, 276)),
            (["ctrl+a", "20"], (290, 276)),
        ]
        with WaylandSession() as s:
            program = s.start_program()
            s.wait_client_size((250, 235))
            for keys, size in steps:
                with self.subTest(keys=keys):
                    for k in keys:
                        s.type(k) if k.isdigit() else s.key(k)
                    s.wait_client_size(size)
            self.close(s, program)
            self.assertEqual(s.read_store(), dwords({**DEFAULTS, "Laenge": 20, "Anzahl": 3}))

            program = s.start_program()
            s.wait_client_size((290, 276))
            self.close(s, program)


class WaylandScaled(WaylandTestCase):
    """On an output that sway scales by 2 the client takes the settings' sizes in
    sway's own coordinates, drawn at twice the pixels, and sway centres it."""

    def test_client_size_and_centre_at_scale_two(self):
        with WaylandSession(scale=2) as s:
            program = s.start_program()
            s.wait_client_size((250, 235))
            output = json.loads(s.run("swaymsg", "--raw", "--type", "get_outputs").stdout)[0]
            self.assertEqual(output["scale"], 2.0)
            area = output["rect"]
            self.assertEqual((area["width"], area["height"]), (512, 384))
            # the floating container, sway's title bar and border included
            outer = s.window()["rect"]
            self.assertLessEqual(abs(2 * (outer["x"] - area["x"]) + outer["width"] - area["width"]), 2, outer)
            self.assertLessEqual(abs(2 * (outer["y"] - area["y"]) + outer["height"] - area["height"]), 2, outer)
            self.assertGreaterEqual(outer["y"], area["y"], "the title bar on the screen")
            s.screenshot("wayland-scale-2.png")
            self.close(s, program)


GROUPS = [WaylandClipboard, WaylandResultFieldCopies, WaylandWindowSize, WaylandScaled]

if __name__ == "__main__":
    main(__doc__, GROUPS)
