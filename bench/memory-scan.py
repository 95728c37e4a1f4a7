#!/usr/bin/env python3
"""How many passwords the window program leaves readable in its memory.

Starts the program under its own Xvfb (with openbox, as the end-to-end tests
do) with a stored length of 12 and a count of 3000, presses Enter RUNS times
(30 list runs of 3000), and then reads every writable mapping of the running
process through /proc/PID/mem (root, or the same user with ptrace allowed).
It counts the distinct strings of the passwords' shape (12 letters, vowel and
consonant in turn), as UTF-16 (QString) and as 8-bit text, each standing
alone, and compares them with the 3000 that the list shows at that moment.

    bench/memory-scan.py --program build/bin/passwortgenerator [--runs 30] [--env NAME=VALUE]

Prints one line: distinct passwords seen, of them in the list now, and stale
ones (replaced passwords still readable).
"""

import argparse
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

import window_e2e  # noqa: E402
from e2e_support import DEFAULTS, dwords, wait_until  # noqa: E402

LENGTH = 12
COUNT = 3000
VOWELS = b"aeiou"
CONSONANTS = b"bcdfghjklmnpqrstvwxyz"
WORD = b"A-Za-z0-9"


def patterns():
    classes = [VOWELS if i % 2 == 0 else CONSONANTS for i in range(LENGTH)]
    narrow = b"".join(b"[" + c + b"]" for c in classes)
    wide = b"".join(b"[" + c + b"]\x00" for c in classes)
    return (re.compile(b"(?<![" + WORD + b"])(" + narrow + b")(?![" + WORD + b"])"),
            re.compile(b"(?<![" + WORD + b"]\x00)(" + wide + b")(?![" + WORD + b"]\x00)"))


def scan(pid):
    """The distinct password-shaped strings in the process's writable memory."""
    narrow, wide = patterns()
    seen = set()
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for line in maps:
            fields = line.split()
            start, end = (int(x, 16) for x in fields[0].split("-"))
            if not fields[1].startswith("rw") or (len(fields) > 5 and fields[5] in ("[vvar]", "[vsyscall]")):
                continue
            try:
                mem.seek(start)
                data = mem.read(end - start)
            except OSError:
                continue
            seen.update(m.group(1).decode() for m in narrow.finditer(data))
            seen.update(m.group(1)[::2].decode() for m in wide.finditer(data))
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="more environment for the program")
    args = parser.parse_args()
    window_e2e.PROGRAM = args.program

    with window_e2e.Session(env=dict(e.split("=", 1) for e in args.env)) as s:
        s.write_store(dwords({**DEFAULTS, "Laenge": LENGTH, "Anzahl": COUNT}))
        program, window = window_e2e.WindowTestCase().start(s)
        s.key(*["Return"] * args.runs)  # the focus is in the length field
        # The length one up widens the window: seen only once every run before it is done.
        s.key("Up")
        wait_until("the window widened", lambda: s.outer_size(window), lambda size: size and size[0] == 255,
                   timeout=600)
        seen = scan(program.pid)
        # The list as it stands, read afterwards: the copy adds no stale passwords.
        s.key(*["Tab"] * 7, "ctrl+a", "ctrl+c")
        shown = set(s.wait_selection("the list", lambda t: t.count("\n") == COUNT - 1).split("\n"))
        s.close_politely(window, program)
    current = len(seen & shown)
    print(f"{args.runs} runs of {COUNT}: {len(seen)} distinct passwords readable, {current} of them in the list "
          f"(of {len(shown)}), {len(seen) - current} stale")


if __name__ == "__main__":
    main()
