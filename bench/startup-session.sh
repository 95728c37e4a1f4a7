# Sourced by bench/startup.sh and bench/startup-instructions.sh: the programs they start,
# built when missing, a work folder removed at exit, and a bare X server of its own, with
# no window manager, so that the program's own window is what maps.
# Leaves: build, timer, work; exports DISPLAY, QT_QPA_PLATFORM, XDG_CONFIG_HOME, XDG_RUNTIME_DIR.
build=${BUILD_DIR:-build-bench}

scripts/deps bench >/dev/null
targets=(passwortgenerator passwortgenerator-cli one_password_floor text_window faces_window empty_window map-timer)
for target in "${targets[@]}"; do
    if [[ ! -x $build/bin/$target ]]; then
        cmake --preset bench -B "$build" >/dev/null
        cmake --build "$build" --target "${targets[@]}" >/dev/null
        break
    fi
done
timer=$build/bin/map-timer

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display number and tells it once the server is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "$(basename "$0"): Xvfb did not come up" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb

# The program keeps its settings there; a warm-up run leaves them, as after a first use.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
