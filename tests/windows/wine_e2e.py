#!/usr/bin/env python3
"""End-to-end tests of the Windows program under Wine, as a user meets it.

One X server (Xvfb with openbox) and one Wine prefix of the test's own; the
program runs through the build's wine-run, the test types with xdotool, reads
the clipboard with xclip (Wine bridges it to X11) and as a Windows program
(ClipboardProbe, which also copies as another program does), and reads and
seeds the registry with `wine reg`. Every wait is a poll with a time limit.

    wine_e2e.py --program PATH --wine-run PATH [--output-dir DIR] [helpers] GROUP[.TEST]...
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from e2e_support import (DEFAULTS, ERROR_BOX_TITLE, MAIN_TITLE, WAIT, last_lines, main, options,  # noqa: E402
                         password_pattern, wait_until)
import window_e2e  # noqa: E402

KEY = r"HKCU\Software\Korvel\vostraline"
# The first start of a fresh prefix takes a while on a loaded machine.
PREFIX_WAIT = 180.0
# Wine's loader with its heap where it cannot collide with Windows' shared page (see wine-run).
WINE = ["setarch", "-R", "wine"]


class WineSession(window_e2e.Session):
    """An X server with openbox, and a Wine prefix of its own on that display."""

    def __init__(self):
        super().__init__()
        # The Linux window's Qt settings (xcb above all) would reach the Windows program too.
        for name in [name for name in self.env if name.startswith("QT_")]:
            del self.env[name]
        self.env["WINEPREFIX"] = str(self.dir / "prefix")
        try:
            # The prefix made once, with the display already there for its desktop process.
            booted = subprocess.run([options.wine_run, "wineboot", "-i"], env=self.env, capture_output=True,
                                    timeout=PREFIX_WAIT)
            (self.dir / "wineboot.log").write_bytes(booted.stdout + booted.stderr)
            if booted.returncode != 0:
                raise AssertionError(f"the Wine prefix did not come up: wineboot ended with {booted.returncode}; "
                                     f"its last words:\n{last_lines(booted.stderr.decode('utf-8', 'replace'))}")
        except BaseException as failure:
            self.keep_logs(failure)
            self.close()
            raise

    def close(self):
        # The prefix's server and the processes it serves, before the folder goes.
        if "WINEPREFIX" in self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=WAIT)
            subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=WAIT)
        super().close()

    def start_program(self, program=None):
        if program:
            # Wine alone: the program finds the DLLs that it brought
            return self._start([*WINE, str(program)], "program")
        return self._start([options.wine_run, options.program], "program")

    def windows_size(self):
        """The main window's outer size as Windows measures it (GetWindowRect), or None."""
        result = subprocess.run([options.wine_run, options.window_rect, MAIN_TITLE], env=self.env, capture_output=True,
                                timeout=WAIT)
        return tuple(int(n) for n in result.stdout.split()) if result.returncode == 0 else None

    def windows_clipboard(self):
        """What another Windows program reads from the clipboard (ClipboardProbe): name -> data, "text" the text."""
        result = subprocess.run([options.wine_run, options.clipboard_probe], env=self.env, capture_output=True,
                                timeout=WAIT)
        if result.returncode != 0:
            return None  # the clipboard was open elsewhere
        return dict(line.split(" ", 1) for line in result.stdout.decode("utf-8").splitlines())

    def copy_as_another_program(self, text):
        """Copies text as another Windows program does (ClipboardProbe copy); False when the
        clipboard was open elsewhere."""
        result = subprocess.run([options.wine_run, options.clipboard_probe, "copy", text], env=self.env,
                                capture_output=True, timeout=WAIT)
        if result.returncode == 2:
            raise AssertionError(f"the copy of {text!r} failed: {result.stderr.decode(errors='replace')}")
        return result.returncode == 0

    def click(self, window, x, y, button=1):
        """A click at client coordinates of the window."""
        self.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", str(button))

    def reg(self, *argv, check=True):
        result = subprocess.run([options.wine_run, "reg", *argv], env=self.env, capture_output=True, timeout=WAIT)
        if check and result.returncode != 0:
            raise AssertionError(f"reg {' '.join(argv)} failed: {result.stdout!r} {result.stderr!r}")
        return result

    def stored(self):
        """The key's values as name -> (type, data), as `reg query` shows them; None without the key."""
        result = self.reg("query", KEY, check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            found = re.fullmatch(r"\s+(\S+)\s+(REG_\w+)\s*(.*?)\s*", line)
            # "(Default)": the key's unnamed value, which `reg add` shows for a key it made
            if found and found[1] != "(Default)":
                values[found[1]] = (found[2], found[3])
        return values

    def seed(self, values):
        """values: name -> (type, data) for `reg add`; the key made anew."""
        self.reg("delete", KEY, "/f", check=False)
        self.reg("add", KEY, "/f")
        for name, (kind, data) in values.items():
            self.reg("add", KEY, "/v", name, "/t", kind, "/d", data, "/f")


# What keeps a copy out of clipboard monitors (present), the clipboard history
# and the cloud clipboard (each the DWORD 0), as another program reads them.
MARKS = {"ExcludeClipboardContentFromMonitorProcessing": "00000000", "CanIncludeInClipboardHistory": "00000000",
         "CanUploadToCloudClipboard": "00000000"}
UNMARKED = {name: "-" for name in MARKS}
# Client coordinates: the count, the result field and the copy button beside it, the list.
COUNT_FIELD = (63, 69)
RESULT_FIELD = (60, 157)
COPY_BUTTON = (206, 156)
LIST = (100, 200)


def dwords(values):
    return {name: ("REG_DWORD", f"0x{number:x}") for name, number in values.items()}


class WineWindow(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.s = WineSession()

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def start(self):
        program = self.s.start_program()
        window = self.s.wait_window(MAIN_TITLE, program)
        return program, window

    def close_window(self, window, program):
        code = self.s.close_politely(window, program)
        self.assertEqual(code, 0, "exit code after a polite close; it said:\n" + self.s.program_log())

    def test_1_first_start_list_run_and_close(self):
        s = self.s
        s.reg("delete", KEY, "/f", check=False)
        program, window = self.start()
        if options.output_dir:
            s.screenshot(Path(options.output_dir) / "wine-first-start.png")
        password = s.wait_selection("the start-up password on the clipboard", lambda t: t != "")
        self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
        self.assertIsNone(s.stored(), "no key before the first close")

        # Outer sizes as Windows measures them, frame and title bar included,
        # are the sizes of the layout table.
        wait_until("the start size", s.windows_size, lambda size: size == (250, 235))
        # The count typed: the window grows by 16 pixels a line past the first.
        s.key("Tab", "Tab", "ctrl+a")
        s.type("5")
        wait_until("the window to grow", s.windows_size, lambda size: size == (250, 308))
        # The length widens it by 5 pixels a character past ten.
        s.key("shift+Tab", "shift+Tab", "ctrl+a")
        s.type("20")
        wait_until("the window to widen", s.windows_size, lambda size: size == (290, 308))
        if options.output_dir:
            s.screenshot(Path(options.output_dir) / "wine-list.png")

        # Enter makes the list, which leaves the clipboard alone.
        s.key("Return")
        s.key(*["Tab"] * 7, "ctrl+a", "ctrl+c")
        listed = s.wait_selection("five lines copied from the list", lambda t: t.count("\n") == 4 and t != password)
        for line in listed.split("\n"):
            self.assertRegex(line.strip("\r"), "^" + password_pattern(20).pattern + "$")

        self.close_window(window, program)
        self.assertEqual(s.stored(), dwords({**DEFAULTS, "Laenge": 20, "Anzahl": 5}))

    def test_2_faulty_values_are_reported_before_the_window(self):
        s = self.s
        good = {"Laenge": ("REG_DWORD", "12"), "zahlen": ("REG_DWORD", "2"), "Anzahl": ("REG_DWORD", "1"),
                "Sonderzeichen": ("REG_DWORD", "0"), "GrosserAnfang": ("REG_DWORD", "0"),
                "zahlAnfang": ("REG_DWORD", "0")}
        cases = [
            # name, change to the stored values, length shown, values saved at the next close
            ("zahlen a short text", {"zahlen": ("REG_SZ", "2")}, "12", {**DEFAULTS, "Laenge": 12}),
            ("Anzahl missing", {"Anzahl": None}, "12", {**DEFAULTS, "Laenge": 12, "zahlen": 2}),
            ("Laenge a 64-bit number", {"Laenge": ("REG_QWORD", "12")}, "8", DEFAULTS),
        ]
        for name, change, length, saved in cases:
            with self.subTest(name):
                s.seed({k: v for k, v in {**good, **change}.items() if v is not None})
                program = s.start_program()
                s.wait_window(ERROR_BOX_TITLE, program)
                self.assertEqual(s.visible_windows(MAIN_TITLE), [], "the error box comes before the window")
                if options.output_dir:
                    s.screenshot(Path(options.output_dir) / f"wine-error-{name.split()[0]}.png")
                s.key("Return")
                window = s.wait_window(MAIN_TITLE, program)
                s.key("ctrl+c")  # the length field, focused with its text selected
                s.wait_selection("the length as loaded", lambda t: t == length)
                self.close_window(window, program)
                self.assertEqual(s.stored(), dwords(saved))

    def test_3_command_line_reads_the_key_and_writes_utf8(self):
        s = self.s
        cli = str(Path(options.program).with_name("passwortgenerator-cli.exe"))
        s.seed({name: ("REG_DWORD", str(number)) for name, number in
                {**DEFAULTS, "Laenge": 12, "zahlen": 2, "Anzahl": 3, "GrosserAnfang": 1}.items()})
        ran = subprocess.run([options.wine_run, cli], env=s.env, capture_output=True, timeout=WAIT * 2)
        self.assertEqual(ran.returncode, 0, ran.stderr.decode(errors="replace"))
        lines = ran.stdout.decode("utf-8").split("\r\n")
        self.assertEqual(lines[-1], "", "each line ends the Windows way")
        self.assertEqual(len(lines[:-1]), 3, lines)
        for line in lines[:-1]:
            self.assertRegex(line, "^" + password_pattern(12, digits=2, capital=True).pattern + "$")

        helped = subprocess.run([options.wine_run, cli, "--help"], env=s.env, capture_output=True, timeout=WAIT * 2)
        self.assertEqual(helped.returncode, 0, helped.stderr.decode(errors="replace"))
        self.assertIn("derzeit: Länge 12, Ziffern 2, Anzahl 3", helped.stdout.decode("utf-8"))
        self.assertNotRegex(helped.stdout, rb"[^\r]\n", "a pipe gets UTF-8 lines ended the Windows way")
        self.assertEqual(s.stored(), dwords({**DEFAULTS, "Laenge": 12, "zahlen": 2, "Anzahl": 3, "GrosserAnfang": 1}),
                         "the command line only reads")


    def windows_clipboard(self, what, accept):
        """Waits for a text that accept() takes on the clipboard, as a Windows program reads it; gives
        (text, the marks), "\\n" for each line break."""
        seen = wait_until(what, self.s.windows_clipboard, lambda c: c is not None and accept(c["text"]))
        return seen.pop("text"), seen

    def copied_by_another_program(self, text):
        # A Windows program's copy, so that the program's next copy is seen to replace it.
        # (An X11 client's copy would go through Wine's import of X selections, which can
        # leave a reader's request for the text unanswered.)
        wait_until("another program's copy made", lambda: self.s.copy_as_another_program(text), lambda done: done)
        self.assertEqual(self.windows_clipboard("another program's copy", lambda t: t == text), (text, UNMARKED))

    def test_3b_a_console_at_code_page_850_shows_the_german_texts(self):
        s = self.s
        cli = str(Path(options.program).with_name("passwortgenerator-cli.exe"))
        s.seed(dwords(DEFAULTS))
        help_shown = ["Aufruf: passwortgenerator-cli [Optionen]", "Gibt Passwörter aus", "derzeit: Länge 8",
                      "Länge jedes Passworts", "groß geschrieben", "(!#*_%&$) schließt"]
        cases = [
            # arguments, exit code, lines or parts of lines the console shows
            (["--help"], 0, help_shown),
            (["/?"], 0, help_shown + ["-h, --help, -?, /?"]),
            (["-?"], 0, help_shown + ["-h, --help, -?, /?"]),
            (["--laenge", "2"], 2, ["passwortgenerator-cli: Ungültige Länge „2“: erwartet wird eine ganze Zahl",
                                    "Siehe „passwortgenerator-cli --help“."]),
            # Read from the UTF-16 command line: the ANSI code page has no Ω.
            (["--laenge", "zwölfΩ"], 2, ["passwortgenerator-cli: Ungültige Länge „zwölfΩ“: erwartet wird"]),
        ]
        for arguments, code, shown in cases:
            with self.subTest(" ".join(arguments)):
                ran = subprocess.run([options.wine_run, options.console_probe, cli, *arguments], env=s.env,
                                     capture_output=True, timeout=WAIT * 2)
                self.assertEqual(ran.returncode, 0, ran.stderr.decode(errors="replace"))
                screen = ran.stdout.decode("utf-8")
                self.assertEqual(screen.splitlines()[-1], f"exit {code}", screen)
                # The console is 80 columns wide: a longer line goes on in the next row.
                joined = screen.replace("\n", "")
                for part in shown:
                    self.assertIn(part, joined, screen)
                self.assertNotRegex(screen, "[ÃÂâ€]", "UTF-8 read as a code page")

    def test_4_every_copy_of_a_password_carries_the_marks_windows_reads(self):
        s = self.s
        s.seed(dwords(DEFAULTS))
        program, window = self.start()
        new = lambda t: t not in ("-", "anderes")  # noqa: E731

        password, marks = self.windows_clipboard("the start-up password", new)
        self.assertRegex(password, "^" + password_pattern(8).pattern + "$")
        self.assertEqual(marks, MARKS, "the start-up copy")

        self.copied_by_another_program("anderes")
        s.key("Return")
        entered, marks = self.windows_clipboard("the password of Enter", new)
        self.assertRegex(entered, "^" + password_pattern(8).pattern + "$")
        self.assertEqual(marks, MARKS, "Enter")

        self.copied_by_another_program("anderes")
        s.click(window, *COPY_BUTTON)
        self.assertEqual(self.windows_clipboard("the copy button's copy", new), (entered, MARKS), "the copy button")

        # A list, copied out of it.
        s.click(window, *COUNT_FIELD)
        s.key("ctrl+a")
        s.type("3")
        s.key("Return")
        cases = [
            ("Ctrl+C", lambda: s.key("ctrl+a", "ctrl+c")),
            ("Ctrl+Insert", lambda: s.key("ctrl+a", "ctrl+Insert")),
            ("the context menu's Kopieren", lambda: (s.key("ctrl+a"), s.click(window, *LIST, button=3), s.key("k"))),
        ]
        for name, copy in cases:
            with self.subTest(name):
                self.copied_by_another_program("anderes")
                s.click(window, *LIST)
                copy()
                text, marks = self.windows_clipboard(f"three lines copied by {name}", new)
                self.assertEqual(len(text.split("\\n")), 3, text)
                self.assertEqual(marks, MARKS, name)
        if options.output_dir:
            s.screenshot(Path(options.output_dir) / "wine-copies.png")
        self.close_window(window, program)

    def test_5_copies_out_of_the_result_field_carry_the_marks_windows_reads(self):
        s = self.s
        s.seed(dwords(DEFAULTS))
        program, window = self.start()
        password, _ = self.windows_clipboard("the start-up password", lambda t: t != "-")
        # Each way to copy the whole field; a cut is undone after it, so the
        # field holds the password for the next.
        cases = [
            ("Ctrl+C", ["ctrl+c"], False),
            ("Ctrl+Insert", ["ctrl+Insert"], False),
            ("the context menu's Kopieren", ["k"], True),
            ("Ctrl+X", ["ctrl+x"], False),
            ("Shift+Delete", ["shift+Delete"], False),
            ("the context menu's Ausschneiden", ["a"], True),
        ]
        for name, keys, menu in cases:
            with self.subTest(name):
                self.copied_by_another_program("anderes")
                s.click(window, *RESULT_FIELD)
                s.key("ctrl+a")
                if menu:
                    s.click(window, *RESULT_FIELD, button=3)
                s.key(*keys)
                try:
                    copied = self.windows_clipboard(f"the password copied by {name}", lambda t: t == password)
                finally:
                    if keys[0] in ("ctrl+x", "shift+Delete", "a"):
                        s.key("ctrl+z")
                self.assertEqual(copied, (password, MARKS), name)
        self.close_window(window, program)


UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Passwortgenerator-Installation"
START_MENU = "drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Passwort-Generator"
# The installer's exit code when the program runs and it changed nothing.
EXIT_RUNNING = 3


def windows_path(prefix, path):
    return "C:\\" + str(Path(path).relative_to(Path(prefix) / "drive_c")).replace("/", "\\")


def file_states(folder):
    """Every file below the folder with its contents: what an install or an uninstall changed."""
    return {str(path.relative_to(folder)): path.read_bytes() for path in sorted(Path(folder).rglob("*"))
            if path.is_file()}


class Packages(unittest.TestCase):
    """The zip and the installer, made by CPack, in a fresh prefix, as a user meets them."""

    @classmethod
    def setUpClass(cls):
        if not options.packages:
            raise AssertionError("--packages CPACK BUILD_DIR is needed")
        cpack, build = options.packages
        cls.out = Path(tempfile.mkdtemp(prefix="pwgen-packages-"))
        made = subprocess.run([cpack, "-G", "ZIP;NSIS", "-B", str(cls.out)], cwd=build, capture_output=True,
                              text=True, timeout=600)
        assert made.returncode == 0, made.stdout + made.stderr
        cls.archive = next(cls.out.glob("passwortgenerator-*-windows-x64.zip"))
        cls.installer = next(cls.out.glob("passwortgenerator-*-windows-x64.exe"))
        print(f"zip: {cls.archive.stat().st_size} bytes, installer: {cls.installer.stat().st_size} bytes",
              file=sys.stderr)
        with zipfile.ZipFile(cls.archive) as z:
            z.extractall(cls.out / "unzipped")
        cls.unzipped = next((cls.out / "unzipped").glob("passwortgenerator-*"))
        # What the installer carries, as CPack staged it for makensis.
        cls.staged = next(cls.out.glob("_CPack_Packages/*/NSIS/passwortgenerator-*-windows-x64"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def install(self, s, installer, *arguments):
        return subprocess.run([*WINE, str(installer), "/S", *arguments], env=s.env, capture_output=True,
                              timeout=PREFIX_WAIT).returncode

    def uninstall(self, s, folder):
        # In place (_?=): it ends when it is done, and keeps only itself.
        return subprocess.run([*WINE, str(folder / "Uninstall.exe"), "/S",
                               f"_?={windows_path(s.env['WINEPREFIX'], folder)}"], env=s.env, capture_output=True,
                              timeout=PREFIX_WAIT).returncode

    def installed(self, s):
        return wait_until("the installed program", lambda: next(
            Path(s.env["WINEPREFIX"]).glob("drive_c/users/*/AppData/Local/Programs/Passwortgenerator"), None))

    def start_menu_entry(self, s, name="Passwort-Generator.lnk"):
        links = list(Path(s.env["WINEPREFIX"]).glob(f"{START_MENU}/*.lnk"))
        self.assertEqual(sorted(link.name for link in links),
                         ["Passwort-Generator entfernen.lnk", "Passwort-Generator.lnk"])
        return next(link for link in links if link.name == name)

    def shortcut_target(self, s, link):
        """The program the entry starts, as the shell reads the .lnk."""
        result = subprocess.run([options.wine_run, options.shortcut_target, windows_path(s.env["WINEPREFIX"], link)],
                                env=s.env, capture_output=True, timeout=WAIT)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        return result.stdout.decode("utf-8").strip()

    def version_record(self, s, program):
        """The program's version record as Explorer reads it: name -> value, "translation" its language."""
        result = subprocess.run([options.wine_run, options.version_record, windows_path(s.env["WINEPREFIX"], program)],
                                env=s.env, capture_output=True, timeout=WAIT)
        self.assertEqual(result.returncode, 0, f"no version record in {program}")
        return dict(line.split(" ", 1) for line in result.stdout.decode("utf-8").splitlines())

    def open_entry(self, s, link):
        """Opens the entry as the shell does (start); gives the window."""
        # Its output goes to a log: the program it starts inherits it, and start ends before the program.
        opened = s._start([*WINE, "start", "/unix", str(link)], "start")
        self.assertEqual(opened.wait(timeout=WAIT), 0, s.program_log())
        return s.wait_window(MAIN_TITLE)

    def running(self, s, program):
        """The processes of this prefix that run the program (Wine's processes carry their Windows path)."""
        found = []
        for proc in Path("/proc").iterdir():
            try:
                command = (proc / "cmdline").read_bytes()
                environment = (proc / "environ").read_bytes().split(b"\0")
            except OSError:
                continue
            if (command.split(b"\0")[0].lower().endswith(program.lower().encode())
                    and f"WINEPREFIX={s.env['WINEPREFIX']}".encode() in environment):
                found.append(proc.name)
        return found

    def test_1_zip_holds_what_the_programs_need(self):
        with zipfile.ZipFile(self.archive) as z:
            names = {name.split("/", 1)[1] for name in z.namelist() if "/" in name}
        for needed in ("passwortgenerator.exe", "passwortgenerator-cli.exe", "Qt6Core.dll", "Qt6Gui.dll",
                       "Qt6Widgets.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
                       "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll"):
            self.assertIn(needed, names)
        self.assertNotIn("Qt6Test.dll", names, "only what the programs import")
        with WineSession() as s:
            ran = subprocess.run([*WINE, str(self.unzipped / "passwortgenerator-cli.exe"), "--version"], env=s.env,
                                 capture_output=True, timeout=WAIT * 2)
            self.assertEqual(ran.stdout.decode().splitlines()[0], "passwortgenerator-cli (Passwortgenerator) 1.0.0",
                             ran.stderr.decode())

    def test_2_start_menu_entry_starts_the_program_and_a_running_program_stops_setup(self):
        with WineSession() as s:
            self.assertEqual(self.install(s, self.installer), 0)
            folder = self.installed(s)
            link = self.start_menu_entry(s)
            target = self.shortcut_target(s, link)
            self.assertEqual(target, windows_path(s.env["WINEPREFIX"], folder / "passwortgenerator.exe"))
            # Explorer's view of the installer and the programs: German, the Western code page.
            shutil.copy(self.installer, folder.parent / "setup.exe")
            for program, description in ((folder.parent / "setup.exe", "Passwort-Generator installieren"),
                                         (folder / "passwortgenerator.exe", "Passwort-Generator"),
                                         (folder / "passwortgenerator-cli.exe", "Passwort-Generator (Befehlszeile)")):
                record = self.version_record(s, program)
                self.assertEqual((record["translation"], record["FileDescription"], record["ProductName"],
                                  record["ProductVersion"]),
                                 ("040704e4", description, "Passwortgenerator", "1.0.0"), program.name)
            uninstall_link = self.start_menu_entry(s, "Passwort-Generator entfernen.lnk")
            self.assertEqual(self.shortcut_target(s, uninstall_link),
                             windows_path(s.env["WINEPREFIX"], folder / "Uninstall.exe"))

            s.reg("delete", KEY, "/f", check=False)
            window = self.open_entry(s, link)
            copied = wait_until("the start-up password, as Windows programs read it", s.windows_clipboard,
                                lambda c: c is not None and c["text"] != "-")
            self.assertRegex(copied.pop("text"), "^" + password_pattern(8).pattern + "$")
            self.assertEqual(copied, MARKS)
            if options.output_dir:
                s.screenshot(Path(options.output_dir) / "wine-start-menu.png")

            # With the program running, neither setup nor its removal claims success, nor touches a file.
            before = file_states(folder)
            record = s.reg("query", UNINSTALL_KEY).stdout
            self.assertEqual(self.install(s, self.installer), EXIT_RUNNING, "install over the running program")
            self.assertEqual(self.uninstall(s, folder), EXIT_RUNNING, "uninstall while the program runs")
            self.assertEqual(file_states(folder).keys(), before.keys())
            self.assertTrue(file_states(folder) == before, "a file changed")
            self.assertEqual(s.reg("query", UNINSTALL_KEY).stdout, record)
            self.assertEqual(len(list(Path(s.env["WINEPREFIX"]).glob(f"{START_MENU}/*.lnk"))), 2)

            s.run("wmctrl", "-i", "-c", str(window))
            wait_until("the program to end", lambda: self.running(s, "\\passwortgenerator.exe"), lambda p: p == [])
            self.assertEqual(s.stored(), dwords(DEFAULTS))

            # A file in use stops it as well: the command line of the install, blocked on a full pipe.
            cli = subprocess.Popen([*WINE, str(folder / "passwortgenerator-cli.exe"), "--anzahl", "1000000000000"],
                                   env=s.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            try:
                cli.stdout.readline()  # it runs
                self.assertEqual(self.install(s, self.installer), EXIT_RUNNING, "install while a file is in use")
                self.assertTrue(file_states(folder) == before, "a file changed")
            finally:
                cli.stdout.close()  # its next write fails, and it ends
                cli.wait(timeout=WAIT)

            # Closed, it goes, and the settings stay.
            self.assertEqual(self.uninstall(s, folder), 0)
            self.assertEqual(list(file_states(folder)), ["Uninstall.exe"], "all but the uninstaller that ran")
            self.assertEqual(list(Path(s.env["WINEPREFIX"]).glob(f"{START_MENU}")), [])
            self.assertNotEqual(s.reg("query", UNINSTALL_KEY, check=False).returncode, 0, "the record is gone")
            self.assertEqual(s.stored(), dwords(DEFAULTS))

    def test_3_an_older_install_is_updated_where_it_is(self):
        cpack, build = options.packages
        older_out = self.out / "older"
        made = subprocess.run([cpack, "-G", "NSIS", "-B", str(older_out), "-D", "CPACK_PACKAGE_VERSION=0.9.0",
                               "-D", "CPACK_PACKAGE_FILE_NAME=passwortgenerator-0.9.0-windows-x64"], cwd=build,
                              capture_output=True, text=True, timeout=600)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        older = older_out / "passwortgenerator-0.9.0-windows-x64.exe"
        with WineSession() as s:
            prefix = Path(s.env["WINEPREFIX"])
            # Put by its user somewhere else than the new installer would choose.
            folder = prefix / "drive_c/Werkzeuge/Passwortgenerator"
            self.assertEqual(self.install(s, older, f"/D={windows_path(prefix, folder)}"), 0)
            self.assertIn("0.9.0", s.reg("query", UNINSTALL_KEY, "/v", "DisplayVersion").stdout.decode())
            # An older program file, which the update must replace.
            (folder / "passwortgenerator.exe").write_bytes(b"MZ older")

            self.assertEqual(self.install(s, self.installer), 0)
            self.assertEqual(list(prefix.glob("drive_c/users/*/AppData/Local/Programs/Passwortgenerator")), [],
                             "a second install beside the first")
            installed = file_states(folder)
            for name, contents in file_states(self.staged).items():
                self.assertTrue(installed.get(name) == contents, f"{name} as the installer has it")
            self.assertIn("1.0.0", s.reg("query", UNINSTALL_KEY, "/v", "DisplayVersion").stdout.decode())
            self.assertEqual(self.shortcut_target(s, self.start_menu_entry(s)),
                             windows_path(prefix, folder / "passwortgenerator.exe"))


def add_arguments(parser):
    """The options of the Wine tests' own: Wine, the Win32 helpers that look from outside, the packages' maker."""
    parser.add_argument("--wine-run", required=True, type=os.path.abspath, help="the build's wine-run")
    parser.add_argument("--window-rect", type=os.path.abspath,
                        help="the WindowRect.exe helper (the window tests need it)")
    parser.add_argument("--clipboard-probe", type=os.path.abspath,
                        help="the ClipboardProbe.exe helper (the window tests need it)")
    parser.add_argument("--console-probe", type=os.path.abspath,
                        help="the ConsoleProbe.exe helper (the console test needs it)")
    parser.add_argument("--shortcut-target", type=os.path.abspath,
                        help="the ShortcutTarget.exe helper (the package test needs it)")
    parser.add_argument("--version-record", type=os.path.abspath,
                        help="the VersionRecord.exe helper (the package test needs it)")
    parser.add_argument("--packages", nargs=2, metavar=("CPACK", "BUILD_DIR"), help="make and test the packages")


GROUPS = [WineWindow, Packages]

if __name__ == "__main__":
    main(__doc__, GROUPS, add_arguments)
