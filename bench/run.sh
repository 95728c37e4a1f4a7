#!/usr/bin/env bash
# Every benchmark in one go: builds what is missing, then runs the Google Benchmark
# programs, the comparison with pwgen and the start-up measurements.
#   bench/run.sh                (BUILD_DIR=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
export BUILD_DIR=$build

scripts/deps bench >/dev/null
cmake --preset default -B "$build" -DPWGEN_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target generator_bench passwortgenerator-cli passwortgenerator \
    text_window empty_window map-timer window_bench >/dev/null

echo "== Composition and random source"
"$build/bin/generator_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

if [[ -x $build/bin/window_bench ]]; then
    echo
    echo "== The window's 3000-password list run (offscreen)"
    "$build/bin/window_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi

echo
echo "== passwortgenerator-cli against pwgen"
bench/cli-vs-pwgen.sh

echo
echo "== Start of the window program under Xvfb"
bench/startup.sh
echo
echo "== Instructions until the window is mapped (callgrind)"
bench/startup-instructions.sh
