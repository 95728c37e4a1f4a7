#!/usr/bin/env bash
# passwortgenerator-cli against the same program drawing one byte per draw and against
# Debian's pwgen, per password, in one hyperfine run. pwgen's pronounceable mode spends
# about 100 µs on each password, so it makes fewer.
#   bench/cli-vs-pwgen.sh       (BUILD_DIR=build-bench, RUNS=10 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
build=${BUILD_DIR:-build-bench}
runs=${RUNS:-10}

scripts/deps bench >/dev/null
if [[ ! -x $build/bin/passwortgenerator-cli || ! -x $build/bin/passwortgenerator-cli-byte-per-draw ]]; then
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target passwortgenerator-cli passwortgenerator-cli-byte-per-draw >/dev/null
fi
cli=$(realpath "$build/bin/passwortgenerator-cli")
bytewise=$(realpath "$build/bin/passwortgenerator-cli-byte-per-draw")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No stored settings: the CLI makes the window's initial passwords, 8 letters, like pwgen 8.
export XDG_CONFIG_HOME=$work/config

cli_count=10000000
pronounceable_count=20000
secure_count=100000
hyperfine --shell=none --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    --command-name "passwortgenerator-cli -n $cli_count" "$cli -n $cli_count" \
    --command-name "byte per draw -n $cli_count" "$bytewise -n $cli_count" \
    --command-name "pwgen 8 $pronounceable_count" "pwgen 8 $pronounceable_count" \
    --command-name "pwgen -s 8 $secure_count" "pwgen -s 8 $secure_count"

python3 - "$work/times.json" "$cli_count" "$cli_count" "$pronounceable_count" "$secure_count" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
counts = [int(n) for n in sys.argv[2:6]]
# The median resists the odd slow run on a shared machine better than the mean.
per_password = [r["median"] / n for r, n in zip(results, counts)]
# On a busy machine the wall time waits for the CPU; user plus system time does not.
cpu = [(r["user"] + r["system"]) / n for r, n in zip(results, counts)]
print()
print(f"{'':34} {'per password':>13} {'ratio to the CLI':>17} {'CPU time':>10} {'ratio':>7}")
goals = [None, None, 500, 80]
for r, t, c, goal in zip(results, per_password, cpu, goals):
    ratio = t / per_password[0]
    note = "" if goal is None else f"  (goal >= {goal}: {'met' if ratio >= goal else 'MISSED'})"
    print(f"{r['command']:34} {t * 1e9:10.1f} ns {ratio:16.2f}x {c * 1e9:7.1f} ns {c / cpu[0]:6.2f}x{note}")
cli_ns = per_password[0] * 1e9
print(f"\nthe CLI at the initial settings: {cli_ns:.1f} ns per password "
      f"(goal <= 30 ns: {'met' if cli_ns <= 30 else 'MISSED'})")
PY
