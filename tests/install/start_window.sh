#!/usr/bin/env bash
# Starts the window program on the current display, waits until its window is
# shown, then ends it. Fails if it exits by itself or shows no window.
set -uo pipefail
program=$1

"$program" &
pid=$!
for _ in $(seq 150); do # up to 30 s for a slow machine
    if xdotool search --onlyvisible --name '^Passwort-Generator$' >/dev/null 2>&1; then
        echo "window shown by $program"
        kill "$pid"
        wait "$pid" 2>/dev/null
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "$program ended with $? before showing its window"
        exit 1
    fi
    sleep 0.2
done
echo "$program showed no window"
kill "$pid"
wait "$pid" 2>/dev/null
exit 1
