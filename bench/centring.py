#!/usr/bin/env python3
"""How often the window opens centred: starts the program again and again under
one Xvfb with openbox, each time with no stored settings, and reads where the
frame lies once the window shows and again once it has settled.

    bench/centring.py [--program build/bin/passwortgenerator] [--runs 100] [--load N]
                      [--env QT_SCALE_FACTOR=2] [--xft-dpi 144] [--scale 2]

--load N keeps N busy loops running beside it (nice 0), as on a loaded machine.
Per start it notes the frame's geometry at first sight (visible, framed and
active) and after it has stayed the same for --settle seconds; a start counts
as centred when the frame's top-left is within a pixel of the centre for its
size, and as the right size when the frame measures 250 x 235 (the outer size
with nothing stored; --scale S: that size times S in the screen's pixels, within
S + 1 pixels for the rounding of the client area and the unscaled frame).
--env sets a variable for the program, --xft-dpi merges Xft.dpi into the X
resources. Prints each start that is off and a summary; exits 1 when any start
is off. A tool to run by hand, not a test: it waits fixed times.
"""

import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

import window_e2e  # noqa: E402
from e2e_support import MAIN_TITLE, end, spawn, wait_until  # noqa: E402

OUTER_SIZE = (250, 235)


def centred(geometry, screen):
    left, top, width, height = geometry
    return abs(2 * left + width - screen[0]) <= 2 and abs(2 * top + height - screen[1]) <= 2


def sized(geometry, scale):
    return all(abs(size - want * scale) <= (0 if scale == 1 else scale + 1)
               for size, want in zip(geometry[2:], OUTER_SIZE))


def framed_geometry(session, window):
    """The frame's geometry once openbox has framed the window, else None."""
    frame = session.frame_extents(window)
    if not frame or frame[2] == 0:
        return None
    return session.outer_geometry(window)


def settled(session, window, quiet):
    """The frame's geometry once it has not changed for `quiet` seconds."""
    last, since = None, time.monotonic()
    deadline = since + window_e2e.WAIT
    while time.monotonic() < deadline:
        geometry = framed_geometry(session, window)
        if geometry != last:
            last, since = geometry, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return last
        time.sleep(0.02)
    return last


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default="build/bin/passwortgenerator")
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--load", type=int, default=0, help="busy loops to run beside it")
    parser.add_argument("--settle", type=float, default=1.0, help="seconds without change that count as settled")
    parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for the program")
    parser.add_argument("--xft-dpi", type=int, help="Xft.dpi in the X resources")
    parser.add_argument("--scale", type=float, default=1.0, help="the scale the size is expected at")
    args = parser.parse_args()
    window_e2e.PROGRAM = os.path.abspath(args.program)

    loads = [spawn(["nice", "-n", "0", "sh", "-c", "while :; do :; done"]) for _ in range(args.load)]
    first_centred = final_centred = right_size = 0
    started = time.monotonic()
    try:
        with window_e2e.Session(env=dict(e.split("=", 1) for e in args.env)) as s:
            screen = window_e2e.SCREEN
            if args.xft_dpi:
                (s.dir / "resources").write_text(f"Xft.dpi: {args.xft_dpi}\n")
                s.x("xrdb", "-merge", str(s.dir / "resources"))
            for run in range(1, args.runs + 1):
                config = s.dir / f"config-{run}"
                config.mkdir()
                s.env["XDG_CONFIG_HOME"] = str(config)
                program = s.start_program()
                window = s.wait_window(MAIN_TITLE, program)
                first = wait_until("openbox to frame the window", lambda: framed_geometry(s, window))
                final = settled(s, window, args.settle)
                first_centred += centred(first, screen)
                final_centred += centred(final, screen)
                right_size += sized(final, args.scale)
                if not (centred(first, screen) and centred(final, screen) and sized(final, args.scale)):
                    print(f"start {run}: at first sight {first}, settled {final}", flush=True)
                end(program)
                s.processes.remove(program)
    finally:
        for load in loads:
            end(load)
    load = f"{args.load} busy loop(s)" if args.load else "no added load"
    print(f"{' '.join(args.env) or 'no scaling variables'}{f', Xft.dpi {args.xft_dpi}' if args.xft_dpi else ''}")
    print(f"{args.runs} starts, {load}, {time.monotonic() - started:.0f} s; machine load now "
          f"{os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print(f"centred at first sight: {first_centred}/{args.runs}")
    print(f"centred once settled:   {final_centred}/{args.runs}")
    print(f"outer size {OUTER_SIZE[0]}x{OUTER_SIZE[1]} times {args.scale:g}: {right_size}/{args.runs}")
    return 0 if first_centred == final_centred == right_size == args.runs else 1


if __name__ == "__main__":
    sys.exit(main())
