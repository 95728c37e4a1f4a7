#!/usr/bin/env bash
# The window program's start beside the floor that Qt sets (bench/MinimalWindow.cpp, an
# empty window of the same size): the time from launch until the window is mapped under
# Xvfb, median of ten, with the CPU time used until then (steadier on a busy machine),
# and the peak memory (maximum resident set, /usr/bin/time -v), median of three.
#   bench/startup.sh            (BUILD_DIR=build-bench, RUNS=10 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 # decimal points for printf and awk
build=${BUILD_DIR:-build-bench}
runs=${RUNS:-10}

scripts/deps bench >/dev/null
if [[ ! -x $build/bin/passwortgenerator || ! -x $build/bin/minimal_window || ! -x $build/bin/map-timer ]]; then
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target passwortgenerator minimal_window map-timer >/dev/null
fi
program=$build/bin/passwortgenerator
floor=$build/bin/minimal_window
timer=$build/bin/map-timer

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A bare X server of its own: no window manager, so the program's own window is what maps.
# -displayfd picks a free display number and tells it once the server is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "startup.sh: Xvfb did not come up" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb

# The program keeps its settings there; the warm-up run leaves them, as after a first use.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm-up: libraries and fonts into the page cache for both.
"$timer" "$program" >/dev/null 2>&1
"$timer" "$floor" >/dev/null 2>&1

# Taking turns, so a change in the machine's load falls on both alike.
: >"$work/program.ms"
: >"$work/floor.ms"
for _ in $(seq "$runs"); do
    "$timer" "$program" 2>/dev/null >>"$work/program.ms"
    "$timer" "$floor" 2>/dev/null >>"$work/floor.ms"
done
: >"$work/program.kb"
: >"$work/floor.kb"
for i in 1 2 3; do
    "$timer" /usr/bin/time -v -o "$work/time.txt" "$program" >/dev/null 2>&1
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt" >>"$work/program.kb"
    "$timer" /usr/bin/time -v -o "$work/time.txt" "$floor" >/dev/null 2>&1
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt" >>"$work/floor.kb"
done

program_ms=$(cut -d' ' -f1 "$work/program.ms" | median)
floor_ms=$(cut -d' ' -f1 "$work/floor.ms" | median)
program_cpu=$(cut -d' ' -f2 "$work/program.ms" | median)
floor_cpu=$(cut -d' ' -f2 "$work/floor.ms" | median)
program_kb=$(median <"$work/program.kb")
floor_kb=$(median <"$work/floor.kb")

printf '%-26s %16s %16s %16s\n' "" "launch to mapped" "CPU until mapped" "peak RSS"
printf '%-26s %13.1f ms %13.1f ms %12d KiB\n' "passwortgenerator" "$program_ms" "$program_cpu" "$program_kb"
printf '%-26s %13.1f ms %13.1f ms %12d KiB\n' "minimal Qt window (floor)" "$floor_ms" "$floor_cpu" "$floor_kb"
awk -v a="$program_ms" -v b="$floor_ms" -v e="$program_cpu" -v f="$floor_cpu" \
    -v c="$program_kb" -v d="$floor_kb" \
    'BEGIN { printf "%-26s %16.2f %16.2f %16.2f\n", "ratio (goal <= 1.25)", a / b, e / f, c / d }'
