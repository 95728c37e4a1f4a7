#!/usr/bin/env bash
# Instructions the window program executes from launch until it asks the X server to map
# its window, beside the same count for the two floors of bench/startup.sh (a window with
# a label and a push button; an empty one). Counted by callgrind, which stops the count
# when xcb_map_window is first called; unlike times, the counts hold on a busy machine.
#   bench/startup-instructions.sh           (BUILD_DIR=build-bench by default)
#   PROFILE_DIR=dir bench/startup-instructions.sh   keeps the profiles there, for
#       callgrind_annotate --inclusive=yes dir/passwortgenerator.out.1
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
build=${BUILD_DIR:-build-bench}

scripts/deps bench >/dev/null
targets=(passwortgenerator text_window empty_window map-timer)
for target in "${targets[@]}"; do
    if [[ ! -x $build/bin/$target ]]; then
        cmake --preset bench -B "$build" >/dev/null
        cmake --build "$build" --target "${targets[@]}" >/dev/null
        break
    fi
done
timer=$build/bin/map-timer

work=$(mktemp -d)
profiles=${PROFILE_DIR:-$work/profiles}
mkdir -p "$profiles"
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "startup-instructions.sh: Xvfb did not come up" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# The same hash seed every run, so that the counts repeat.
export QT_HASH_SEED=0

declare -A count
for name in passwortgenerator text_window empty_window; do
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

printf '%-34s %16s %12s %12s\n' "" "instructions" "/ text floor" "/ empty floor"
for name in passwortgenerator text_window empty_window; do
    awk -v label="$name" -v n="${count[$name]}" -v t="${count[text_window]}" -v e="${count[empty_window]}" \
        'BEGIN { printf "%-34s %16.0f %12.2f %12.2f\n", label, n, n / t, n / e }'
done
