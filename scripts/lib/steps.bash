# shellcheck shell=bash
# Sourced by the scripts: one way to say a step, to run one with its output in
# a log, and to fail. Messages carry the name of the script that failed.
#   say WORDS                  a line of progress
#   fail WORDS                 the script's name and WORDS on stderr, exit 1
#   fail_with_log LOG WORDS    the last $tail_lines lines of LOG, then fail
#   step NAME LOG COMMAND...   COMMAND with its output in LOG, a line before and
#                              one after with its time; a failure ends the script
#                              with the log's tail
# A script that needs more of a failed log sets tail_lines before sourcing this.

script_name=$(basename "$0")
tail_lines=${tail_lines:-30}

say() { echo "== $*"; }

fail() {
    echo "$script_name: $*" >&2
    exit 1
}

fail_with_log() {
    local log=$1
    shift
    tail -n "$tail_lines" "$log" >&2 || true
    fail "$* (the whole output: $log)"
}

step() {
    local name=$1 log=$2 start=$SECONDS status
    shift 2
    mkdir -p "$(dirname "$log")"
    say "$name ..."
    # A subshell with -e in force, and not as a condition: bash ignores -e in a
    # function called from an if or ||, so a failed build would run on.
    set +e
    (set -e; "$@") >"$log" 2>&1
    status=$?
    set -e
    ((status == 0)) || fail_with_log "$log" "$name: FAILED ($((SECONDS - start)) s)"
    say "$name: ok ($((SECONDS - start)) s)"
}
