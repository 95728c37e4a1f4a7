#!/usr/bin/env bash
# Instructions the window program executes from launch until it asks the X server to map
# its window, beside the same count for the three floors of bench/startup.sh (a window with
# a label and a push button; the program's texts in its faces; an empty one). Counted by callgrind, which stops the count
# when xcb_map_window is first called; unlike times, the counts hold on a busy machine.
#   bench/startup-instructions.sh           (BUILD_DIR=build-bench by default)
#   PROFILE_DIR=dir bench/startup-instructions.sh   keeps the profiles there, for
#       callgrind_annotate --inclusive=yes dir/passwortgenerator.out.1
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
source bench/startup-session.sh
profiles=${PROFILE_DIR:-$work/profiles}
mkdir -p "$profiles"
# The same hash seed every run, so that the counts repeat.
export QT_HASH_SEED=0

declare -A count
for name in passwortgenerator text_window faces_window empty_window; do
    # A first run without the count leaves the settings and the font cache, as after a first use.
    "$timer" "$build/bin/$name" >/dev/null 2>&1
    rm -f "$profiles/$name.out"*
    # map-timer closes the window once it maps; under callgrind the close may outlast its
    # patience, which does not matter: the count up to the map is written by then.
    "$timer" valgrind --tool=callgrind --dump-before=xcb_map_window \
        --callgrind-out-file="$profiles/$name.out" "$build/bin/$name" >/dev/null 2>&1 || true
    [[ -s $profiles/$name.out.1 ]] || { echo "startup-instructions.sh: no profile of $name" >&2; exit 1; }
    count[$name]=$(awk '/^summary:/ { print $2 }' "$profiles/$name.out.1")
done

printf '%-34s %16s %12s %13s %13s\n' "" "instructions" "/ text floor" "/ faces floor" "/ empty floor"
for name in passwortgenerator text_window faces_window empty_window; do
    awk -v label="$name" -v n="${count[$name]}" -v t="${count[text_window]}" -v f="${count[faces_window]}" \
        -v e="${count[empty_window]}" 'BEGIN { printf "%-34s %16.0f %12.3f %13.3f %13.3f\n", label, n, n / t, n / f, n / e }'
done
