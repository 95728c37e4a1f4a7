#!/usr/bin/env bash
# Runs the source package's autopkgtest (debian/tests) with the null runner on
# this machine as it is, but on a copy-on-write layer over its root that is
# thrown away at the end: autopkgtest installs the packages and what the tests
# need as on any testbed, and the machine itself keeps none of it. Needs root.
#   autopkgtest_test.sh PACKAGES_DIR WORK_DIR
set -euo pipefail
if [[ $1 != --in-namespace ]]; then
    rm -rf "$2"
    mkdir -p "$2"
    # A mount namespace of its own: every mount below ends with it.
    exec unshare --mount --propagation private "$0" --in-namespace "$@"
fi
packages=$2
work=$3
changes=$(echo "$packages"/passwortgenerator_*.changes)
[[ -s $changes ]] || { echo "missing: $changes"; exit 1; }

# The layer in memory: an overlay's upper folder may not lie on the folder it covers.
layers=$work/layers
mkdir -p "$layers"
mount -t tmpfs -o size=4g,mode=755 tmpfs "$layers"
mkdir "$layers/upper" "$layers/work" "$layers/root"
root=$layers/root
mount -t overlay overlay -o "lowerdir=/,upperdir=$layers/upper,workdir=$layers/work" "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
mkdir "$root/tmp/packages"
# The .changes names them all: the source package and the binaries.
cp "$changes" "$root/tmp/packages/"
awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files { print $5 }' "$changes" |
    while read -r file; do cp "$packages/$file" "$root/tmp/packages/"; done

status=0
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    autopkgtest --output-dir=/tmp/out "/tmp/packages/$(basename "$changes")" -- null \
    >"$work/autopkgtest.log" 2>&1 || status=$?
cp -r "$root/tmp/out" "$work/out" 2>/dev/null || true
cat "$work/out/summary" 2>/dev/null || true
if ((status != 0)); then
    echo "autopkgtest ended with $status (log: $work/autopkgtest.log)"
    for output in "$work"/out/*-stdout "$work"/out/*-stderr; do
        [[ -s $output ]] && { echo "-- $(basename "$output")"; tail -20 "$output"; }
    done
    exit 1
fi
# Installed there, on the layer, not on the machine.
for program in passwortgenerator passwortgenerator-cli; do
    [[ -e $layers/upper/usr/bin/$program ]] || { echo "$program was not installed on the layer"; exit 1; }
done
echo "autopkgtest passed with the null runner, on a layer thrown away"
