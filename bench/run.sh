#!/usr/bin/env bash
# Every benchmark in one go: builds what is missing, then runs the Google Benchmark
# programs, the comparison with pwgen and the start-up measurements.
#   bench/run.sh                (BUILD_DIR=build-bench, the bench preset's folder, by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
export BUILD_DIR=$build

scripts/deps bench >/dev/null
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target generator_bench passwortgenerator-cli passwortgenerator-cli-byte-per-draw passwortgenerator \
    text_window empty_window map-timer window_bench >/dev/null

echo "== Composition and random source"
"$build/bin/generator_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

echo
echo "== The window's 3000-password list run (offscreen)"
"$build/bin/window_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo
echo "== passwortgenerator-cli against byte-per-draw draws and pwgen"
bench/cli-vs-pwgen.sh

echo
echo "== Start of the window program under Xvfb"
bench/startup.sh
echo
echo "== Instructions until the window is mapped (callgrind)"
bench/startup-instructions.sh
echo
echo "== Start and close with a store of 3.6 MB under Xvfb"
bench/big-store.sh
echo
echo "== Centred at the first showing: 100 starts under openbox"
bench/centring.py --program "$build/bin/passwortgenerator"
