#!/usr/bin/env bash
# The window program's start beside three floors that Qt sets, each a window of the same
# outer size: bench/TextWindow.cpp with a label and a push button, which pays for fonts
# like any window with text (the floor the goals refer to); for scale, bench/FacesWindow.cpp,
# the program's texts in plain labels in the four faces it draws them with, and
# bench/EmptyWindow.cpp, an empty one. For each: the time from launch until the window is mapped
# under Xvfb, median of ten, with the CPU time used until then (steadier on a busy
# machine), and the peak memory (maximum resident set, /usr/bin/time -v), median of three.
#   bench/startup.sh            (BUILD_DIR=build-bench, RUNS=10 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 # decimal points for printf and awk
runs=${RUNS:-10}

source bench/startup-session.sh
names=(program text faces empty)
declare -A binary=([program]=$build/bin/passwortgenerator [text]=$build/bin/text_window
                   [faces]=$build/bin/faces_window [empty]=$build/bin/empty_window)

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm-up: libraries and fonts into the page cache for all four.
for name in "${names[@]}"; do
    "$timer" "${binary[$name]}" >/dev/null 2>&1
    : >"$work/$name.ms"
    : >"$work/$name.kb"
done

# Taking turns, so a change in the machine's load falls on all alike.
for _ in $(seq "$runs"); do
    for name in "${names[@]}"; do
        "$timer" "${binary[$name]}" 2>/dev/null >>"$work/$name.ms"
    done
done
for _ in 1 2 3; do
    for name in "${names[@]}"; do
        "$timer" /usr/bin/time -v -o "$work/time.txt" "${binary[$name]}" >/dev/null 2>&1
        awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt" >>"$work/$name.kb"
    done
done

declare -A ms cpu kb
for name in "${names[@]}"; do
    ms[$name]=$(cut -d' ' -f1 "$work/$name.ms" | median)
    cpu[$name]=$(cut -d' ' -f2 "$work/$name.ms" | median)
    kb[$name]=$(median <"$work/$name.kb")
done

row() { printf '%-34s %16s %16s %16s\n' "$@"; }
figures() { printf '%-34s %13.1f ms %13.1f ms %12d KiB\n' "$1" "${ms[$2]}" "${cpu[$2]}" "${kb[$2]}"; }
ratios() {
    awk -v label="$1" -v a="${ms[program]}" -v b="${ms[$2]}" -v c="${cpu[program]}" -v d="${cpu[$2]}" \
        -v e="${kb[program]}" -v f="${kb[$2]}" \
        'BEGIN { printf "%-34s %16.2f %16.2f %16.2f\n", label, a / b, c / d, e / f }'
}
row "" "launch to mapped" "CPU until mapped" "peak RSS"
figures "passwortgenerator" program
figures "text floor (label and button)" text
figures "faces floor (its texts and faces)" faces
figures "empty floor" empty
ratios "ratio to the text floor" text
row "  goal" "<= 1.10" "" "<= 1.10"
ratios "ratio to the faces floor" faces
ratios "ratio to the empty floor" empty
