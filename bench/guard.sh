#!/usr/bin/env bash
# Guards the start and the command line by counts that the machine's load does not
# change, each beside its floor measured in the same run, and fails past a bound:
#   the instructions from launch until the window is mapped (bench/startup-instructions.sh,
#     callgrind), as a ratio to the text floor's (bench/TextWindow.cpp);
#   the peak resident memory when the window is mapped (VmHWM, from map-timer, median of
#     three), as a ratio to the text floor's;
#   the command line's instructions per password (callgrind: the difference between
#     two counts of passwords, so that its start drops out);
#   the instructions of one call of the command line, one password, the loader's
#     included (callgrind), as a ratio to pwgen 8 1's, beside the least a C++ program on
#     the same shared libraries does (bench/OnePasswordFloor.cpp).
#   bench/guard.sh START_INSTRUCTIONS START_MEMORY CLI_INSTRUCTIONS_PER_PASSWORD ONE_CALL
# The arguments are the bounds; scripts/check-reliability keeps them (stage figures).
# BUILD_DIR=build-bench by default.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
if (($# != 4)); then
    echo "usage: $0 START_INSTRUCTIONS START_MEMORY CLI_INSTRUCTIONS_PER_PASSWORD ONE_CALL" >&2
    exit 2
fi
bound_instructions=$1 bound_memory=$2 bound_cli=$3 bound_call=$4

counts=$(bench/startup-instructions.sh)
echo "$counts"
instructions=$(awk '$1 == "passwortgenerator" { print $2 }' <<<"$counts")
instructions_floor=$(awk '$1 == "text_window" { print $2 }' <<<"$counts")

source bench/startup-session.sh
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A kib
for name in passwortgenerator text_window; do
    "$timer" "$build/bin/$name" >/dev/null 2>&1 # as after a first use: settings, font cache
    for _ in 1 2 3; do
        "$timer" "$build/bin/$name" 2>/dev/null | cut -d' ' -f3
    done >"$work/$name.kib"
    kib[$name]=$(median <"$work/$name.kib")
done

# Enough passwords that the random source's varying draws average out (to well below 1 %).
cli_count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/cli.out" \
        "$build/bin/passwortgenerator-cli" --anzahl "$1" >/dev/null 2>"$work/cli.log"
    awk '/^summary:/ { print $2 }' "$work/cli.out"
}
few=1000 many=201000
cli_few=$(cli_count $few)
cli_many=$(cli_count $many)

# One call as a script makes it, with no stored settings: eight letters, as pwgen 8 1 makes.
call_count() {
    env XDG_CONFIG_HOME="$work/one-call" valgrind --tool=callgrind --callgrind-out-file="$work/call.out" \
        "$@" >/dev/null 2>"$work/call.log"
    awk '/^summary:/ { print $2 }' "$work/call.out"
}
call_cli=$(call_count "$build/bin/passwortgenerator-cli")
# pwgen's own count follows its draws (148 to 170 k): the median of three.
call_pwgen=$(for _ in 1 2 3; do call_count pwgen 8 1; done | median)
call_floor=$(call_count "$build/bin/one_password_floor")

failed=0
check() { # label, figure, floor (or -), ratio or figure to bound, bound
    local verdict
    verdict=$(awk -v v="$4" -v b="$5" 'BEGIN { print (v <= b) ? "ok" : "PAST THE BOUND" }')
    [[ $verdict == ok ]] || failed=1
    printf '%-44s %14s %14s %9s %9s  %s\n' "$1" "$2" "$3" "$4" "$5" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
echo
printf '%-44s %14s %14s %9s %9s\n' "" "program" "text floor" "ratio" "bound"
check "start: instructions until mapped" "$instructions" "$instructions_floor" \
    "$(ratio "$instructions" "$instructions_floor")" "$bound_instructions"
check "start: peak resident memory when mapped, KiB" "${kib[passwortgenerator]}" "${kib[text_window]}" \
    "$(ratio "${kib[passwortgenerator]}" "${kib[text_window]}")" "$bound_memory"
per_password=$(awk -v a="$cli_few" -v b="$cli_many" -v n=$((many - few)) 'BEGIN { printf "%.1f", (b - a) / n }')
check "command line: instructions per password" "$per_password" "-" "$per_password" "$bound_cli"
printf '%-44s %14s %14s %9s\n' "" "program" "pwgen 8 1" "ratio"
check "one call: instructions" "$call_cli" "$call_pwgen" "$(ratio "$call_cli" "$call_pwgen")" "$bound_call"
printf '%-44s %14s %14s %9s\n' "  the C++ floor, one_password_floor" "$call_floor" "$call_pwgen" \
    "$(ratio "$call_floor" "$call_pwgen")"
exit "$failed"
