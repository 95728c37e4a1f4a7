#!/usr/bin/env bash
# Builds the Windows zip and installer as a release is built, from a fresh
# copy of the source tree (the programs only, no tests), with
# SOURCE_DATE_EPOCH the last commit's time.
#   windows_build.sh SOURCE_DIR WORK_DIR
# leaves the packages in WORK_DIR.
set -euo pipefail
source=$1
work=$2
tree=$work/passwortgenerator
rm -rf "$work"
"$source/tests/install/copy_tree.sh" "$source" "$tree"

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
cd "$tree"
{
    cmake --preset windows -DPWGEN_BUILD_TESTS=OFF &&
        cmake --build --preset windows -j6 &&
        cpack --config build-windows/CPackConfig.cmake -B "$work"
} >"$work/build.log" 2>&1 || {
    tail -50 "$work/build.log"
    exit 1
}
ls "$work"/*.zip "$work"/*.exe
