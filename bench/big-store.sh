#!/usr/bin/env bash
# The window's start and close, and the command line's start, with a large store:
# the program's six values among other keys, as a registry export imported whole
# would leave them (13,400 keys of 270 bytes each by default, 3.6 MB; SIZE_MB sets
# another size). For each of RUNS runs (5 by default), taking turns: the
# milliseconds from the launch until the window is mapped (the load), and from the
# close request until the program has ended (the save), each also in the program's
# CPU time; the peak resident memory of the window's whole run and of one command
# line call, beside the same with a store of the six values alone, the program's
# own (the ratio is to the file's size); and the floor under the close: the same
# bytes read and written the durable way the save writes them. Then the medians.
#   bench/big-store.sh            (BUILD_DIR=build-bench, RUNS=5, SIZE_MB by default)
#   SIZE_MB=200 bench/big-store.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
runs=${RUNS:-5}

source bench/startup-session.sh
[[ -x $build/bin/durable-copy ]] || cmake --build "$build" --target durable-copy >/dev/null
store=$XDG_CONFIG_HOME/Korvel/vostraline.reg
mkdir -p "$(dirname "$store")" "$work/small/Korvel" "$work/copy"
own='Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Korvel\vostraline]
"Laenge"=dword:0000000c
"zahlen"=dword:00000002
"Anzahl"=dword:00000001
"Sonderzeichen"=dword:00000000
"GrosserAnfang"=dword:00000000
"zahlAnfang"=dword:00000000
'
printf '%s\n' "$own" >"$work/small/Korvel/vostraline.reg"

# Other programs' keys after the program's own: a number, a text and a byte list
# continued over two lines each.
python3 - "$store" "${SIZE_MB:-}" "$own" <<'PYTHON'
import sys
path, size_mb, own = sys.argv[1], sys.argv[2], sys.argv[3]
keys = int(float(size_mb) * 1e6 / 270) if size_mb else 13400
byte_list = ",".join("%02x" % (b * 7 % 256) for b in range(40))
with open(path, "w") as out:
    out.write(own + "\n")
    for n in range(keys):
        out.write("\n".join(["[HKEY_CURRENT_USER\\Software\\Hersteller%03d\\Programm%02d]" % (n // 40, n % 40),
                             '"Zaehler"=dword:%08x' % n,
                             '"Pfad"="C:\\\\Programme\\\\Hersteller%03d\\\\Programm%02d"' % (n // 40, n % 40),
                             '"Fenster"=hex:' + byte_list[:68] + ",\\", "  " + byte_list[69:], "", ""]))
PYTHON
size=$(stat -c %s "$store")

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for series in map close mapCpu closeCpu peak smallPeak cli smallCli floor; do : >"$work/$series"; done
# window CONFIG_HOME PEAK [timed]: the window started and closed over that store; its
# peak into the series PEAK, and with "timed" its map, close and CPU times too
window() {
    local start end mapped mappedCpu user system peak
    start=$(date +%s%N)
    # The timer asks the window to close once it is mapped and waits for the end;
    # GNU time adds the CPU time and the peak memory of the whole run.
    XDG_CONFIG_HOME=$1 /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$timer" "$build/bin/passwortgenerator" \
        >"$work/run.txt" 2>/dev/null
    end=$(date +%s%N)
    read -r mapped mappedCpu _ <"$work/run.txt"
    read -r user system peak <"$work/time.txt"
    echo "$peak" >>"$work/$2"
    [[ ${3:-} == timed ]] || return 0
    echo "$mapped" >>"$work/map"
    echo "$mappedCpu" >>"$work/mapCpu"
    awk -v s="$start" -v e="$end" -v m="$mapped" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 - m }' >>"$work/close"
    awk -v u="$user" -v y="$system" -v m="$mappedCpu" 'BEGIN { printf "%.1f\n", (u + y) * 1000 - m }' >>"$work/closeCpu"
}
cli() {
    XDG_CONFIG_HOME=$1 /usr/bin/time -f '%M' -o "$work/time.txt" "$build/bin/passwortgenerator-cli" -n 1 >/dev/null
    cat "$work/time.txt" >>"$work/$2"
}
for _ in $(seq "$runs"); do
    window "$XDG_CONFIG_HOME" peak timed
    window "$work/small" smallPeak
    cli "$XDG_CONFIG_HOME" cli
    cli "$work/small" smallCli
    start=$(date +%s%N)
    "$build/bin/durable-copy" "$store" "$work/copy/vostraline.reg"
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }' >>"$work/floor"
done
printf 'store of %d bytes, %d runs (medians)\n' "$size" "$runs"
printf '%-28s %10.1f ms %10.1f ms of CPU\n' "launch until mapped" "$(median <"$work/map")" "$(median <"$work/mapCpu")"
printf '%-28s %10.1f ms %10.1f ms of CPU; the same bytes written durably: %.1f ms\n' "close request until ended" \
    "$(median <"$work/close")" "$(median <"$work/closeCpu")" "$(median <"$work/floor")"
above() { awk -v big="$1" -v small="$2" -v size="$size" 'BEGIN { printf "%.2f", (big - small) * 1024 / size }'; }
peak=$(median <"$work/peak") smallPeak=$(median <"$work/smallPeak") cliPeak=$(median <"$work/cli")
smallCli=$(median <"$work/smallCli")
printf '%-28s %10d KiB, %d KiB with the six values alone: %s times the file above it\n' "peak memory, window" \
    "$peak" "$smallPeak" "$(above "$peak" "$smallPeak")"
printf '%-28s %10d KiB, %d KiB with the six values alone: %s times the file above it\n' "peak memory, command line" \
    "$cliPeak" "$smallCli" "$(above "$cliPeak" "$smallCli")"
