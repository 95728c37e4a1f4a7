"""What the end-to-end tests share: a script's command line and the run of its
groups, processes ended by their id, bounded waits, the tools a session runs and
the keys it types, the shapes of passwords, the store file, and the pixels of a
screenshot."""

import argparse
import atexit
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

LOG_DIR = os.environ.get("PWGEN_E2E_LOGS")  # where a failed test's logs are kept
KEPT_SUFFIXES = {".log", ".png", ".ppm", ".ini", ".conf", ".reg", ".txt"}

WAIT = 30.0  # seconds: the most that any one thing may take to happen, on a loaded machine too

MAIN_TITLE = "Passwort-Generator"
ERROR_BOX_TITLE = "Passwortgenerator"

VOWEL = "[aeiou]"
CAPITAL_VOWEL = "[AEIOU]"
CONSONANT = "[bcdfghjklmnpqrstvwxyz]"
DIGIT = "[0-8]"
SPECIAL = "[!#*_%&$]"

DEFAULTS = {"Laenge": 8, "zahlen": 0, "Anzahl": 1, "Sonderzeichen": 0, "GrosserAnfang": 0, "zahlAnfang": 0}
STORE_HEADER = ("Windows Registry Editor Version 5.00", "",
                "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]")


def password_pattern(length, digits=0, special=False, capital=False, digits_first=False):
    """The regular expression of one password made with these settings."""
    letters = [VOWEL if i % 2 == 0 else CONSONANT for i in range(length - digits - int(special))]
    if capital and letters:
        letters[0] = CAPITAL_VOWEL
    letter_part = "".join(letters) + (SPECIAL if special else "")
    digit_block = DIGIT * digits
    return re.compile(digit_block + letter_part if digits_first else letter_part + digit_block)


# --- a script's command line -----------------------------------------------

# What the command line gave: program, output_dir (or None) and the script's own options.
options = argparse.Namespace(program=None, output_dir=None)


def main(description, groups, add_arguments=None):
    """Runs the groups (TestCase classes of the script's) that the command line names, each as
    GROUP or GROUP.test_name, after the options every script takes and those that
    add_arguments(parser) adds; reports each test and exits with 0 when all passed."""
    table = {group.__name__: group for group in groups}
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, type=os.path.abspath, help="the built program")
    parser.add_argument("--output-dir", help="where the screenshots go")
    if add_arguments:
        add_arguments(parser)
    parser.add_argument("names", nargs="+", metavar="GROUP[.TEST]", help="of " + ", ".join(table))
    vars(options).update(vars(parser.parse_args()))
    if options.output_dir:
        os.makedirs(options.output_dir, exist_ok=True)
    suite = unittest.TestSuite()
    loader = unittest.TestLoader()
    for name in options.names:
        group, _, test = name.partition(".")
        if group not in table:
            parser.error(f"no group {group!r}: the groups are {', '.join(table)}")
        suite.addTest(loader.loadTestsFromName(test, table[group]) if test else
                      loader.loadTestsFromTestCase(table[group]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


# --- processes ------------------------------------------------------------

_live = set()  # every process started and not yet ended, for the last resort at exit

try:
    _prctl = ctypes.CDLL(None, use_errno=True).prctl
except (OSError, AttributeError):
    _prctl = None


# What the suite's processes start and leave behind comes to this process, not to
# init, so that a session's close can end it and collect it (init here may not).
PR_SET_CHILD_SUBREAPER = 36
if _prctl is not None:
    _prctl(PR_SET_CHILD_SUBREAPER, 1)


def _adopted():
    """The ids of this process's children that it did not start itself: what its processes left behind."""
    started = {p.pid for p in _live}
    children = []
    # Listed by name, read under the try: a process that ends during the scan makes
    # Path.glob's own check of its folder fail (ESRCH), which glob does not pass over.
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            fields = Path("/proc", name, "stat").read_text().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[1]) == os.getpid() and int(name) not in started:
            children.append(int(name))
    return children


def end_adopted():
    """Ends and collects whatever the suite's processes left behind."""
    for pid in _adopted():
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass


def _die_with_parent():
    # A test runner killed outright still takes its servers and the program along.
    if _prctl is not None:
        _prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def spawn(argv, **kwargs):
    # a session of its own: no signal meant for its process group reaches the suite
    process = subprocess.Popen(argv, preexec_fn=_die_with_parent, start_new_session=True, **kwargs)
    _live.add(process)
    return process


def end(process):
    """Ends a process that this suite started, by its id: politely, then for sure; and then
    whatever it started and left behind in its process group (spawn gives each one its own)."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)
    try:
        # the group's id stays taken while one of its processes lives, so this reaches no other
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    _live.discard(process)


@atexit.register
def _end_all():
    for process in list(_live):
        end(process)
    end_adopted()


def _terminated(signum, _frame):
    _end_all()
    os._exit(128 + signum)


signal.signal(signal.SIGTERM, _terminated)


def exit_status(code):
    """A process's return code in words: 'exit code 1' or 'signal SIGSEGV'."""
    if code is not None and code < 0:
        try:
            return f"signal {signal.Signals(-code).name}"
        except ValueError:
            return f"signal {-code}"
    return f"exit code {code}"


def last_lines(text, count=5):
    """The end of a long log, for a failure's few lines (the whole log is kept beside)."""
    return "\n".join(text.strip().splitlines()[-count:])


def record_stacks(process, path):
    """Writes where each thread of a process that hangs stands (gdb) to path, for the kept logs."""
    try:
        result = subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=WAIT)
        path.write_text(result.stdout + result.stderr)
    except (OSError, subprocess.TimeoutExpired) as failure:
        path.write_text(f"no stacks: {failure}\n")


def wait_until(what, probe, accept=bool, timeout=WAIT, interval=0.05):
    """Polls probe() until accept() takes its value, which it returns; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if accept(value):
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout:.0f} s for {what}; last seen: {value!r}")
        time.sleep(interval)


class ProcessSession:
    """A folder of one test's own, the processes started for it, each with its
    log there; closing the session ends them by their ids and removes the folder."""

    def __init__(self, prefix):
        self.dir = Path(tempfile.mkdtemp(prefix=prefix))
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, exc_type, failure, _traceback):
        if exc_type is not None:
            self.keep_logs(failure)
        self.close()

    def keep_logs(self, failure):
        """Keeps what the session's processes said (and its pictures and files) for a failed
        test's report, in a folder of the build's (PWGEN_E2E_LOGS) or else a temporary one,
        and names that folder below the failure: the logs are too long for the test's output."""
        target = Path(LOG_DIR) / self.dir.name if LOG_DIR else Path(tempfile.mkdtemp(prefix="pwgen-logs-"))
        for path in self.dir.rglob("*"):
            if path.suffix in KEPT_SUFFIXES and path.is_file() and not path.is_symlink():
                copy = target / path.relative_to(self.dir)
                copy.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(path, copy)
        failure.add_note(f"the session's logs: {target}")

    def program_log(self):
        path = self.dir / "program.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def close(self):
        for process in reversed(self.processes):
            end(process)
        self.processes.clear()
        end_adopted()
        shutil.rmtree(self.dir, ignore_errors=True)

    def command(self, argv):
        """How the session runs a tool: its command line and its environment."""
        return list(argv), self.env

    def run(self, *argv, check=True):
        """Runs a tool of the session's to its end, bounded in time; fails when it fails, if check."""
        command, env = self.command(argv)
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=WAIT)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed: {result.stderr.strip()}")
        return result

    def spawn_logged(self, argv, log_name, **kwargs):
        """Starts argv with its output in <log_name>.log and no input."""
        log = open(self.dir / f"{log_name}.log", "ab")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        try:
            process = spawn(argv, **kwargs)
        finally:
            log.close()
        self.processes.append(process)
        return process


# --- keys, as a user types them --------------------------------------------

class XKeyboard:
    """Keys and text for the focused window of the session's X display (xdotool)."""

    key_delay_ms = 40

    def key(self, *keys):
        """Keys as xdotool names them; 'ctrl+a' holds Control for the 'a'."""
        self.run("xdotool", "key", "--delay", str(self.key_delay_ms), *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", str(self.key_delay_ms), text)


class WaylandKeyboard:
    """Keys and text for the focused window of the session's Wayland compositor (wtype)."""

    key_delay_ms = 40

    def key(self, *keys):
        """Keys as wtype names them; 'ctrl+a' holds Control for the 'a'."""
        argv = ["wtype", "-d", str(self.key_delay_ms)]
        for k in keys:
            *modifiers, name = k.split("+")
            argv += [a for m in modifiers for a in ("-M", m)]
            argv += ["-k", name] if len(name) > 1 else [name]
            argv += [a for m in reversed(modifiers) for a in ("-m", m)]
        self.run(*argv)

    def type(self, text):
        self.run("wtype", "-d", str(self.key_delay_ms), text)


def start_xvfb(session, screen, env):
    """Starts an Xvfb of the session's on a free display; gives its name (":12")."""
    read_end, write_end = os.pipe()
    try:
        session.spawn_logged(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
                              "-nolisten", "tcp", "-noreset"], "xvfb", env=env, pass_fds=(write_end,))
        os.close(write_end)
        write_end = None
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                raise RuntimeError("Xvfb gave no display number: "
                                   + (session.dir / "xvfb.log").read_text(errors="replace"))
            number += chunk
        return ":" + number.decode().strip()
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)


def start_session_bus(session, env):
    """Starts a D-Bus session bus of the session's; gives its address."""
    bus = session.spawn_logged(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"], "dbus",
                               env=env, stdout=subprocess.PIPE)
    ready, _, _ = select.select([bus.stdout], [], [], WAIT)
    address = bus.stdout.readline().decode().strip() if ready else ""
    bus.stdout.close()
    if not address:
        raise RuntimeError("the session bus gave no address")
    return address


# --- a Wayland client's traffic (WAYLAND_DEBUG) ------------------------------

def answered_after_presses(log, presses):
    """Whether a client's Wayland traffic shows this many key presses, and after the last of them a
    round trip or frame callback that the client asked for and the compositor answered. The client
    handles its events in order and the compositor its requests: by then the client has handled
    the presses before the last, and the compositor has taken in what the client asked for then.
    (Key codes say little: each virtual keyboard of wtype's brings a key map of its own.)"""
    pressed = list(re.finditer(r"wl_keyboard@\d+\.key\(\d+, \d+, \d+, 1\)", log))
    if len(pressed) < presses:
        return False
    after = log[pressed[presses - 1].end():]
    for request in re.finditer(r"-> wl_(?:surface@\d+\.frame|display@1\.sync)\(new id wl_callback@(\d+)\)", after):
        if re.search(rf"wl_callback@{request[1]}\.done\(", after[request.end():]):
            return True
    return False


def wait_presses_handled(session, presses, since):
    """Waits until the session's program, a Wayland client, has heard this many key presses after
    the first `since` characters of its log, has handled those before the last, and the compositor
    has taken in what it asked for then."""
    wait_until(f"the program to handle {presses} key presses and the compositor to answer",
               lambda: answered_after_presses(session.program_log()[since:], presses))


def offered_selections(log, source="zwp_primary_selection_source_v1", device="zwp_primary_selection_device_v1"):
    """The formats of every selection a Wayland client set, in its order, from its traffic: for each
    set_selection request, those its source offered before it (default: the primary selection)."""
    offers, selections = {}, []
    for line in log.splitlines():
        if created := re.search(rf"-> \S+\.create_source\(new id {source}@(\d+)\)", line):
            offers[created[1]] = []
        elif offered := re.search(rf'-> {source}@(\d+)\.offer\("([^"]*)"\)', line):
            offers.setdefault(offered[1], []).append(offered[2])
        elif chosen := re.search(rf"-> {device}@\d+\.set_selection\({source}@(\d+),", line):
            selections.append(offers.get(chosen[1], []))
    return selections


def focus_changes(log):
    """How often a Wayland client's traffic shows that it got and lost the keyboard focus, and
    whether it has it now: (entries, leaves, focused)."""
    events = re.findall(r"wl_keyboard@\d+\.(enter|leave)\(", log)
    return events.count("enter"), events.count("leave"), bool(events) and events[-1] == "enter"


def refocus(session, start, program_log):
    """Another client's window takes the keyboard focus from the program's and gives it back, as a
    window that opens and closes does; waits until the program (program_log() its Wayland traffic)
    has heard of both. start(argv, log_name) starts a client of the session's compositor."""
    entries, leaves, _ = focus_changes(program_log())
    other = start(["weston-simple-shm"], "other-window")
    wait_until("the other window to take the focus", lambda: focus_changes(program_log())[1] > leaves)
    end(other)
    session.processes.remove(other)
    wait_until("the focus back in the program's window", lambda: focus_changes(program_log()),
               lambda f: f[2] and f[0] > entries)


# --- the store ------------------------------------------------------------

def store_file(config_home):
    return config_home / "Korvel" / "vostraline.reg"


def write_store(config_home, values):
    """values: name -> the text after '=' (e.g. 'dword:00000005' or '"2"'), in the order given."""
    path = store_file(config_home)
    path.parent.mkdir(parents=True, exist_ok=True)
    lines = list(STORE_HEADER) + [f'"{name}"={data}' for name, data in values.items()]
    path.write_text("\n".join(lines) + "\n\n", encoding="utf-8")


def read_store(config_home):
    """The stored values as name -> text after '='; checks the file's head."""
    path = store_file(config_home)
    if not path.exists():
        raise AssertionError(f"no store file at {path}")
    data = path.read_bytes()
    # A new file is UTF-8 with LF; one the registry editor exported (UTF-16LE
    # with its byte-order mark and CR LF) or one made by hand keeps its form.
    text = data.decode("utf-16") if data.startswith(b"\xff\xfe") else data.decode("utf-8-sig")
    lines = text.splitlines()
    if tuple(lines[:3]) != STORE_HEADER:
        raise AssertionError(f"unexpected head of the store file: {lines[:3]!r}")
    values = {}
    for line in lines[3:]:
        if line.strip():
            value = re.fullmatch(r'"([^"]+)"=(.*)', line)
            if not value:
                raise AssertionError(f"unexpected line in the store file: {line!r}")
            values[value[1]] = value[2]
    return values


def dwords(values):
    """The store's form of whole numbers: name -> 'dword:0000000c'."""
    return {name: f"dword:{number:08x}" for name, number in values.items()}


# --- pixels ---------------------------------------------------------------

class Pixels:
    """An RGB picture read from a binary PPM (P6) with 8 bits a channel."""

    def __init__(self, ppm):
        fields = []
        at = 0
        while len(fields) < 4:  # magic, width, height, maximum, each followed by one blank
            while ppm[at:at + 1].isspace():
                at += 1
            start = at
            while not ppm[at:at + 1].isspace():
                at += 1
            fields.append(ppm[start:at])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"not an 8-bit binary PPM: {fields!r}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[at + 1:at + 1 + 3 * self.width * self.height]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def colours(self, left, top, width, height):
        """How often each colour occurs in the rectangle."""
        counts = {}
        for y in range(top, min(top + height, self.height)):
            for x in range(left, min(left + width, self.width)):
                colour = self.at(x, y)
                counts[colour] = counts.get(colour, 0) + 1
        return counts


def relative_luminance(rgb):
    """The luminance of an sRGB colour as WCAG 2 defines it."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = map(linear, rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    la, lb = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def ink_contrast(pixels, rect, least=5):
    """(ratio, background, ink) of what is drawn in rect: the background is its
    commonest colour, the ink the colour that stands out most from it among
    those on at least `least` pixels (the full strokes, not their smoothed edges)."""
    counts = pixels.colours(*rect)
    background = max(counts, key=counts.get)
    inks = [c for c, n in counts.items() if n >= least and c != background]
    if not inks:
        raise AssertionError(f"nothing drawn in {rect} on {background}")
    ink = max(inks, key=lambda c: contrast_ratio(c, background))
    return contrast_ratio(ink, background), background, ink
