#!/usr/bin/env bash
# The window's start and close with a large store: the program's six values among
# 3.6 MB of other keys, as a registry export imported whole would leave them. For
# each of RUNS runs (5 by default): the milliseconds from the launch until the window
# is mapped (the load), and from the close request until the program has ended (the
# save), under Xvfb, each also in the program's CPU time (steadier on a busy machine);
# then the medians.
#   bench/big-store.sh            (BUILD_DIR=build-bench, RUNS=5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
runs=${RUNS:-5}

source bench/startup-session.sh
store=$XDG_CONFIG_HOME/Korvel/vostraline.reg
mkdir -p "$(dirname "$store")"

# Other programs' keys around the program's own: a number, a text and a byte list
# continued over two lines each.
python3 - "$store" <<'PYTHON'
import sys
lines = ["Windows Registry Editor Version 5.00", ""]
lines += ["[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]",
          '"Laenge"=dword:0000000c', '"zahlen"=dword:00000002', '"Anzahl"=dword:00000001',
          '"Sonderzeichen"=dword:00000000', '"GrosserAnfang"=dword:00000000', '"zahlAnfang"=dword:00000000', ""]
byte_list = ",".join("%02x" % (b * 7 % 256) for b in range(40))
for n in range(13400):
    lines += ["[HKEY_CURRENT_USER\\Software\\Hersteller%03d\\Programm%02d]" % (n // 40, n % 40),
              '"Zaehler"=dword:%08x' % n,
              '"Pfad"="C:\\\\Programme\\\\Hersteller%03d\\\\Programm%02d"' % (n // 40, n % 40),
              '"Fenster"=hex:' + byte_list[:68] + ",\\", "  " + byte_list[69:], ""]
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PYTHON
size=$(stat -c %s "$store")

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/map.ms"
: >"$work/close.ms"
: >"$work/map.cpu"
: >"$work/close.cpu"
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    # The timer asks the window to close once it is mapped and waits for the end;
    # GNU time adds the CPU time of the whole run.
    /usr/bin/time -f '%U %S' -o "$work/time.txt" "$timer" "$build/bin/passwortgenerator" \
        >"$work/run.txt" 2>/dev/null
    end=$(date +%s%N)
    read -r mapped mappedCpu <"$work/run.txt"
    echo "$mapped" >>"$work/map.ms"
    echo "$mappedCpu" >>"$work/map.cpu"
    awk -v s="$start" -v e="$end" -v m="$mapped" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 - m }' >>"$work/close.ms"
    awk -v m="$mappedCpu" '{ printf "%.1f\n", ($1 + $2) * 1000 - m }' "$work/time.txt" >>"$work/close.cpu"
done
printf 'store of %d bytes, %d runs (medians)\n' "$size" "$runs"
printf '%-28s %10.1f ms %10.1f ms of CPU\n' "launch until mapped" "$(median <"$work/map.ms")" "$(median <"$work/map.cpu")"
printf '%-28s %10.1f ms %10.1f ms of CPU\n' "close request until ended" "$(median <"$work/close.ms")" \
    "$(median <"$work/close.cpu")"
