#!/usr/bin/env bash
# passwortgenerator-cli against the same program drawing one byte per draw and against
# Debian's pwgen, per password, in one hyperfine run, at the initial settings and at
# length 20 with everything on, beside the floor the kernel's randomness sets; pwgen's
# pronounceable mode spends about 100 µs on each password, so it makes fewer. Then one
# password per call, against pwgen, pwmake (libpwquality), apg and the least a C++
# program on Debian's shared libraries does (bench/OnePasswordFloor.cpp).
#   bench/cli-vs-pwgen.sh       (BUILD_DIR=build-bench, RUNS=10 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
build=${BUILD_DIR:-build-bench}
runs=${RUNS:-10}

scripts/deps bench >/dev/null
if [[ ! -x $build/bin/passwortgenerator-cli || ! -x $build/bin/passwortgenerator-cli-byte-per-draw ||
    ! -x $build/bin/one_password_floor ]]; then
    cmake --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target passwortgenerator-cli passwortgenerator-cli-byte-per-draw one_password_floor >/dev/null
fi
cli=$(realpath "$build/bin/passwortgenerator-cli")
bytewise=$(realpath "$build/bin/passwortgenerator-cli-byte-per-draw")
floor=$(realpath "$build/bin/one_password_floor")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No stored settings: the CLI makes the window's initial passwords, 8 letters, like pwgen 8.
export XDG_CONFIG_HOME=$work/config

cli_count=10000000
pronounceable_count=20000
secure_count=100000
long_options="--laenge 20 --zahlen 5 --sonderzeichen --gross"
# The kernel's CSPRNG in the random source's own 4 KiB reads: the floor under every draw.
kernel_blocks=100000
hyperfine --shell=none --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    --command-name "passwortgenerator-cli -n $cli_count" "$cli -n $cli_count" \
    --command-name "byte per draw -n $cli_count" "$bytewise -n $cli_count" \
    --command-name "passwortgenerator-cli, length 20, all on" "$cli -n $cli_count $long_options" \
    --command-name "byte per draw, length 20, all on" "$bytewise -n $cli_count $long_options" \
    --command-name "pwgen 8 $pronounceable_count" "pwgen 8 $pronounceable_count" \
    --command-name "pwgen -s 8 $secure_count" "pwgen -s 8 $secure_count" \
    --command-name "kernel, $kernel_blocks reads of 4 KiB" \
    "dd if=/dev/urandom of=/dev/null bs=4096 count=$kernel_blocks status=none"
# One password per call: the start of each program is what counts. pwmake asks for at
# least 56 bits (its lowest), about two of the CLI's default passwords' worth. The
# commands take turns, a block of each per round, so that a drift of the machine's
# speed falls on all of them alike; the floor is a C++ program that does the least.
call_rounds=$runs
for round in $(seq "$call_rounds"); do
    hyperfine --shell=none --warmup 5 --runs 30 --export-json "$work/calls-$round.json" \
        --command-name "passwortgenerator-cli (one password)" "$cli" \
        --command-name "pwgen 8 1" "pwgen 8 1" \
        --command-name "pwmake 56" "pwmake 56" \
        --command-name "apg -n 1" "apg -n 1" \
        --command-name "C++ floor (libstdc++'s start)" "$floor" >/dev/null
done

python3 - "$work/times.json" "$work" "$call_rounds" "$cli_count" "$pronounceable_count" "$secure_count" \
    "$kernel_blocks" <<'PY'
import json, math, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
rounds = [json.load(open(f"{sys.argv[2]}/calls-{r}.json"))["results"] for r in range(1, int(sys.argv[3]) + 1)]
cli_count, pronounceable_count, secure_count, kernel_blocks = (int(n) for n in sys.argv[4:8])
counts = [cli_count, cli_count, cli_count, cli_count, pronounceable_count, secure_count]
# The median resists the odd slow run on a shared machine better than the mean.
per_password = [r["median"] / n for r, n in zip(results, counts)]
# On a busy machine the wall time waits for the CPU; user plus system time does not.
cpu = [(r["user"] + r["system"]) / n for r, n in zip(results, counts)]
ns_per_byte = results[6]["median"] / (kernel_blocks * 4096) * 1e9
# The randomness a password needs: 4 draws below 6 and 4 below 22 at the initial
# settings; 7 and 7, 5 below 9 and 1 below 7 at length 20 with everything on.
bits = [4 * math.log2(6) + 4 * math.log2(22),
        7 * math.log2(6) + 7 * math.log2(22) + 5 * math.log2(9) + math.log2(7)]
floor = [b / 8 * ns_per_byte for b in bits]
print()
print(f"{'':42} {'per password':>13} {'ratio to the CLI':>17} {'CPU time':>10} {'ratio':>7}")
for r, t, c, base in zip(results, per_password, cpu, [0, 0, 2, 2, 0, 0]):
    print(f"{r['command']:42} {t * 1e9:10.1f} ns {t / per_password[base]:16.2f}x {c * 1e9:7.1f} ns {c / cpu[base]:6.2f}x")
print(f"\nthe kernel: {1e3 / ns_per_byte:.1f} MB/s in 4 KiB reads")
for label, t, f, goal in [("initial settings (8 letters)", per_password[0], floor[0], 18),
                          ("length 20, all on", per_password[2], floor[1], 45)]:
    print(f"the CLI, {label}: {t * 1e9:.1f} ns per password, the floor {f:.1f} ns ({t * 1e9 / f:.2f}x; "
          f"goal <= 2x and <= {goal} ns: {'met' if t * 1e9 <= min(2 * f, goal) else 'MISSED'})")
print()
# Each command's median over every run of every round; the ratio to pwgen 8 1 the
# median of the rounds' ratios, each round's commands having run side by side.
names = [r["command"] for r in rounds[0]]
times = {n: [t for rnd in rounds for r in rnd if r["command"] == n for t in r["times"]] for n in names}
def ratio(a, b):
    return statistics.median(statistics.median(next(r["times"] for r in rnd if r["command"] == a))
                             / statistics.median(next(r["times"] for r in rnd if r["command"] == b)) for rnd in rounds)
print(f"{'one password per call':42} {'median':>10} {'vs pwgen 8 1':>13} {'vs the C++ floor':>17}")
for n in names:
    print(f"{n:42} {statistics.median(times[n]) * 1e3:7.2f} ms {ratio(n, 'pwgen 8 1'):12.2f}x "
          f"{ratio(n, names[-1]):16.2f}x")
one_call = ratio(names[0], "pwgen 8 1")
print(f"one call against pwgen 8 1: {one_call:.2f}x (goal <= 1.5, at best 1.0: {'met' if one_call <= 1.5 else 'MISSED'})")
PY
