#!/usr/bin/python3
"""End-to-end tests of what a screen reader finds in the window and says of it.

The window runs in an X session of its own (see window_e2e.py) with a session
bus and the accessibility bus of at-spi2-core; the bus is marked as having a
screen reader, as Orca marks it (org.a11y.Status.ScreenReaderEnabled), before
the program starts.

Accessibility reads the window's accessible tree and its events from outside
through AT-SPI (pyatspi), as a screen reader does. ScreenReader runs Orca
itself under a German locale, speaking through speech-dispatcher with its
dummy output module (no sound), drives the window with keys, and reads what
Orca says from speech-dispatcher's log, where each message is queued in the
order Orca sends it. Both need Debian's python3, for which python3-pyatspi is
built.

    accessibility_e2e.py --program PATH GROUP[.TEST]...
"""

import gettext
import html
import os
import re
import subprocess
import unittest
import warnings

import window_e2e
from e2e_support import MAIN_TITLE, WAIT, last_lines, main, password_pattern, start_session_bus, wait_until

A11Y_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# what a screen reader says of each control the window shows at the start: role, name
EXPECTED_CONTROLS = [
    ("spin button", "Länge"), ("push button", "Länge erhöhen"), ("push button", "Länge verringern"),
    ("spin button", "Zahlen"), ("push button", "Zahlen erhöhen"), ("push button", "Zahlen verringern"),
    ("spin button", "Anzahl"), ("push button", "Anzahl erhöhen"), ("push button", "Anzahl verringern"),
    ("push button", "Erstellen"),
    ("check box", "1. Grossbuchstabe"), ("check box", "Zahlen am Anfrang"), ("check box", "Sonderzeichen (!#*_%&$)"),
    ("text", "Passwort"), ("push button", "In die Zwischenablage kopieren"),
]
# roles a screen reader lets the user reach and operate; each must have a name
OPERABLE_ROLES = {"push button", "check box", "text", "spin button", "toggle button", "combo box"}


class AccessibleSession(window_e2e.Session):
    """An X session with a session bus, the accessibility bus, and a screen reader's mark on it."""

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self, self.env)
            self._start([A11Y_BUS_LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher")
            self._mark_screen_reader()
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def _mark_screen_reader(self):
        from gi.repository import Gio, GLib
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def has_a11y_bus():
            reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)),
                                       None, Gio.DBusCallFlags.NONE, int(WAIT * 1000), None)
            return reply.unpack()[0]

        wait_until("the accessibility bus launcher on the session bus", has_a11y_bus)
        for name in ("IsEnabled", "ScreenReaderEnabled"):
            self.bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                               GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", True))),
                               None, Gio.DBusCallFlags.NONE, int(WAIT * 1000), None)

    def a11y_bus_address(self):
        from gi.repository import Gio
        reply = self.bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                   None, Gio.DBusCallFlags.NONE, int(WAIT * 1000), None)
        return reply.unpack()[0]


# --- a screen reader listening --------------------------------------------

# speech-dispatcher with no synthesiser: its dummy output module, whose sound
# goes nowhere (libao's null driver). At log level 5 it logs each message as
# it queues it.
SPEECHD_CONF = """LogLevel 5
LogDir "{log_dir}"
AudioOutputMethod "libao"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
"""
QUEUED = re.compile(r"Queueing message \|(.*?)\| with priority", re.S)


def localized_role(role, language):
    """The word a screen reader says for a role (AT-SPI's English name): at-spi2-core's translation."""
    return gettext.translation("at-spi2-core", languages=[language], fallback=True).gettext(role)


class ScreenReaderSession(AccessibleSession):
    """The accessible session under a German locale, with speech-dispatcher and Orca speaking through it."""

    LOCALE = "de_DE.UTF-8"

    def __init__(self):
        super().__init__(locale=self.LOCALE)
        try:
            self._start_speech_dispatcher()
            self._start_orca()
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def _start_speech_dispatcher(self):
        conf = self.dir / "speechd-conf"
        conf.mkdir()
        (conf / "speechd.conf").write_text(SPEECHD_CONF.format(log_dir=self.dir))
        (self.home / ".libao").write_text("default_driver=null\n")
        socket = self.dir / "speechd.sock"
        self._start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", str(conf),
                     "--communication-method", "unix_socket", "--socket-path", str(socket)], "speechd")
        wait_until("speech-dispatcher's socket", socket.exists)
        self.env["SPEECHD_ADDRESS"] = f"unix_socket:{socket}"
        self.speech_log = self.dir / "speech-dispatcher.log"

    def _start_orca(self):
        prefs = self.dir / "orca-prefs"
        prefs.mkdir()
        # Orca refuses to start while any process of the user's is named orca (pgrep), as
        # another test's may be on a shared machine: in a process namespace of its own it
        # sees only itself. No braille display here: looking for one at every change slows
        # Orca down.
        isolated = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if os.geteuid() != 0:
            isolated[1:1] = ["--user", "--map-root-user"]
        self._start(isolated + ["orca", "--user-prefs", str(prefs), "--disable", "braille"], "orca")
        # Orca greets as it starts, once its speech works and it listens for events.
        wait_until("Orca's first words", self.utterances)

    def utterances(self):
        """Everything Orca has said so far, as text, in order."""
        if not self.speech_log.exists():
            return []
        queued = QUEUED.findall(self.speech_log.read_text(errors="replace"))
        return [html.unescape(re.sub(r"<[^>]*>", "", message)).strip() for message in queued]

    def wait_said(self, what, since, accept):
        """Waits until something Orca said after its first `since` utterances passes accept;
        gives the first such utterance and its place among all."""
        def probe():
            return [(at, u) for at, u in enumerate(self.utterances()) if at >= since and accept(u)]
        try:
            at, utterance = wait_until(f"Orca to say {what}", probe)[0]
            return utterance, at
        except AssertionError as failure:
            raise AssertionError(f"{failure}\nOrca said:\n" + "\n".join(self.utterances()[since:])) from None


# --- the accessible tree, read from outside ------------------------------

def showing(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SHOWING)


def descendants(node):
    """Every showing node under node, depth first."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and showing(child):
            yield child
            yield from descendants(child)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


class Accessibility(unittest.TestCase):
    maxDiff = None

    def test_names_roles_sample_and_password(self):
        with AccessibleSession() as s:
            os.environ["DISPLAY"] = s.env["DISPLAY"]
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = s.env["DBUS_SESSION_BUS_ADDRESS"]
            os.environ["AT_SPI_BUS_ADDRESS"] = s.a11y_bus_address()
            warnings.simplefilter("ignore", DeprecationWarning)  # pyatspi's own calls into libatspi
            import pyatspi
            from gi.repository import GLib

            # listening before the program starts, so that it knows of the listener from the first
            changes = []
            pyatspi.Registry.registerEventListener(
                lambda event: changes.append((event.source.name, event.source.queryValue().currentValue)),
                "object:property-change:accessible-value")
            program = s.start_program()
            window = s.wait_window(MAIN_TITLE, program)
            password = s.wait_selection("the start-up password on the clipboard", lambda t: t != "")

            def frame():
                desktop = pyatspi.Registry.getDesktop(0)
                for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
                    for node in (app.getChildAtIndex(i) for i in range(app.childCount) if app):
                        if node is not None and node.name == MAIN_TITLE:
                            return node
                return None

            main = wait_until("the window in the accessible tree", frame)
            # a screen reader announces a frame by its title when the focus enters it
            self.assertEqual(main.getRoleName(), "frame")

            def controls():
                return [(n.getRoleName(), n.name, n) for n in descendants(main)]

            found = controls()
            named = [(role, name) for role, name, _ in found]
            for control in EXPECTED_CONTROLS:
                self.assertIn(control, named)
            unnamed = [role for role, name, _ in found if role in OPERABLE_ROLES and not name.strip()]
            self.assertEqual(unnamed, [], "controls a screen reader reaches without a name")

            # the result field holds the password that went to the clipboard
            ziel = next(node for role, name, node in found if (role, name) == ("text", "Passwort"))
            self.assertEqual(text_of(ziel), password)

            # the number fields are spin buttons with their values and ranges, and their text
            def spin(name):
                return next(node for role, node_name, node in controls() if (role, node_name) == ("spin button", name))

            for name, value, low, high in (("Länge", 8, 3, 20), ("Zahlen", 0, 0, 5), ("Anzahl", 1, 1, 3000)):
                with self.subTest(name):
                    number = spin(name).queryValue()
                    self.assertEqual((number.currentValue, number.minimumValue, number.maximumValue),
                                     (value, low, high))
                    self.assertEqual(text_of(spin(name)), str(value))

            # the sample is read by the password it shows, and read anew after a change
            def sample():
                pattern = re.compile(r"[a-zA-Z0-9!#*_%&$]{3,20}")
                labels = [name for role, name, _ in controls() if role == "label" and pattern.fullmatch(name)
                          and name not in ("Beispiel", "Passwort", "Ergebnis", "Länge", "Zahlen", "Anzahl")]
                return labels[0] if len(labels) == 1 else labels

            before = wait_until("the sample by its password", sample, lambda v: isinstance(v, str))
            self.assertRegex(before, "^" + password_pattern(8).pattern + "$")
            s.type("12")  # over the length field's selected text
            after = wait_until("the sample of length 12", sample,
                               lambda v: isinstance(v, str) and len(v) == 12)
            self.assertRegex(after, "^" + password_pattern(12).pattern + "$")
            self.assertEqual(spin("Länge").queryValue().currentValue, 12)

            # Up and Down in the length field are heard: a value change of the spin button
            def heard():
                while GLib.MainContext.default().iteration(False):
                    pass
                return changes

            s.key("Up")
            wait_until("the length's new value 13 told", heard, lambda c: ("Länge", 13) in c)
            s.key("Down")
            wait_until("the length's new value 12 told", heard, lambda c: ("Länge", 12) in c)

            # the copy button, pressed as a screen reader presses it
            s.own_clipboard("vom Test gesetzt")
            copy = next(node for role, name, node in controls()
                        if (role, name) == ("push button", "In die Zwischenablage kopieren"))
            action = copy.queryAction()
            press = [i for i in range(action.nActions) if action.getName(i) in ("Press", "press", "click")]
            self.assertTrue(press, "the copy button offers no press action")
            action.doAction(press[0])
            s.wait_selection("the result field's password on the clipboard", lambda t: t == password)

            code = s.close_politely(window, program)
            self.assertEqual(code, 0, "exit code; the program's last words:\n" + last_lines(s.program_log()))


class ScreenReader(unittest.TestCase):
    """Orca reads the number fields as spin buttons with their values, the password whole,
    and announces a new sample and a new password."""

    def test_orca_reads_values_and_passwords_whole_and_hears_news(self):
        if "de_DE.utf8" not in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout:
            self.fail("the locale de_DE.UTF-8 is missing; scripts/deps test makes it")
        with ScreenReaderSession() as s:
            spin, text = localized_role("spin button", "de"), localized_role("text", "de")
            program = s.start_program()
            window = s.wait_window(MAIN_TITLE, program)
            startup = s.wait_selection("the start-up password on the clipboard", lambda t: t != "")

            def focus_on(name, value, since):
                # "Länge 8 Einstellknopf.": the field's name, its value and its role
                s.wait_said(f"{name}, {value}, {spin}", since,
                            lambda u: re.fullmatch(rf"{name} {value} {spin}\.?", u))

            def reads_whole(password, since):
                # "Passwort Text." and then the line: the whole password, which is selected
                _, named = s.wait_said("the result field's name and role", since,
                                       lambda u: re.fullmatch(rf"Passwort {text}\.?", u))
                s.wait_said(f"the password {password} after the name", named + 1,
                            lambda u: re.match(re.escape(password) + r"\b", u))
                # Only what is said for the field: the travel there says ordinary words
                # such as "im", which begin one password in about a hundred.
                cut = [u for u in s.utterances()[named:]
                       for word in re.findall(r"[A-Za-z0-9!#*_%&$]+", u)
                       if word != password and password.startswith(word) and len(word) > 1]
                self.assertEqual(cut, [], f"the password {password} read cut short")

            focus_on("Länge", 8, 0)
            mark = len(s.utterances())
            s.key("shift+Tab")  # back round to the result field
            reads_whole(startup, mark)

            mark = len(s.utterances())
            s.key("Tab")
            focus_on("Länge", 8, mark)
            mark = len(s.utterances())
            s.key("Up")
            s.wait_said("the new value 9", mark, lambda u: u == "9")
            news, _ = s.wait_said("a new sample", mark, lambda u: "Beispiel: " in u)
            self.assertRegex(news, r"Beispiel: " + password_pattern(9).pattern + r"\.?$")

            mark = len(s.utterances())
            s.key("Tab")
            focus_on("Zahlen", 0, mark)
            mark = len(s.utterances())
            s.key("Tab")
            focus_on("Anzahl", 1, mark)

            mark = len(s.utterances())
            s.key("Return")
            news, _ = s.wait_said("a new password", mark, lambda u: "Passwort erstellt und kopiert: " in u)
            made = re.search(r"kopiert: (\S+?)\.?$", news)[1]
            self.assertRegex(made, "^" + password_pattern(9).pattern + "$")
            s.wait_selection("the new password on the clipboard", lambda t: t == made)

            mark = len(s.utterances())
            s.key("shift+Tab", "shift+Tab", "shift+Tab")  # Zahlen, Länge, then round to the result field
            reads_whole(made, mark)

            code = s.close_politely(window, program)
            self.assertEqual(code, 0, "exit code; the program's last words:\n" + last_lines(s.program_log()))


GROUPS = [Accessibility, ScreenReader]

if __name__ == "__main__":
    main(__doc__, GROUPS)
