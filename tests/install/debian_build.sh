#!/usr/bin/env bash
# Builds the Debian source and binary packages as a packager does, from a
# fresh copy of the source tree (copy_tree.sh) and an upstream tarball made
# from it, with dpkg-buildpackage -us -uc. SOURCE_DATE_EPOCH is the last
# commit's time.
#   debian_build.sh SOURCE_DIR WORK_DIR [DEB_BUILD_OPTIONS]
# leaves the packages in WORK_DIR.
set -euo pipefail
source=$1
work=$2
options=${3:-}

here=$(cd "$(dirname "$0")" && pwd)
version=$(cd "$source" && dpkg-parsechangelog -S Version)
upstream=${version%-*}
tree=$work/passwortgenerator-$upstream
rm -rf "$work"
mkdir -p "$tree"

"$here/copy_tree.sh" "$source" "$tree"

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
# The upstream tarball as a release would be made: without debian/, names in
# order, one owner, the commit's time.
tar -C "$work" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --exclude="passwortgenerator-$upstream/debian" -cf - "passwortgenerator-$upstream" |
    xz -9 --threads=1 >"$work/passwortgenerator_$upstream.orig.tar.xz"

cd "$tree"
if ! env DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc >"$work/build.log" 2>&1; then
    tail -50 "$work/build.log"
    exit 1
fi
grep -E '^(dpkg-buildpackage|dpkg-source|dpkg-deb): ' "$work/build.log" || true
