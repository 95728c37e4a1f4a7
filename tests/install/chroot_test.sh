#!/usr/bin/env bash
# Installs the Debian packages into a bare Debian 12 (debootstrap, minbase),
# with apt pulling every dependency from Debian's archive: first the command
# line alone, which must bring nothing with it, then the window without its
# recommendations; runs both programs there, the window on an X server
# outside the chroot, and purges them. Needs root and
# the archive. The base system is made once and kept in the cache folder.
#   chroot_test.sh PACKAGES_DIR WORK_DIR
set -euo pipefail
packages=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
mirror=${PWGEN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${PWGEN_CACHE_DIR:-/var/cache/passwortgenerator}
base=$cache/chroot-bookworm-minbase.tar

if [[ ! -s $base ]]; then
    rm -rf "$cache/chroot-making"
    mkdir -p "$cache/chroot-making"
    debootstrap --variant=minbase bookworm "$cache/chroot-making/root" "$mirror" >"$cache/chroot-making/log" ||
        { tail -20 "$cache/chroot-making/log"; exit 1; }
    tar -C "$cache/chroot-making/root" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf "$cache/chroot-making"
fi

rm -rf "$work"
root=$work/root
mkdir -p "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
deb=$(echo "$packages"/passwortgenerator_*.deb)
cli=$(echo "$packages"/passwortgenerator-cli_*.deb)
cp "$deb" "$cli" "$root/tmp/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
# shellcheck disable=SC2016 # dpkg-query's own fields
installed() { in_root dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
in_root apt-get -qq update

echo "== the command line alone"
# As a server's user types it, recommendations and all: nothing comes with it,
# the C and C++ runtime being part of every Debian.
installed >"$work/before"
in_root env DEBIAN_FRONTEND=noninteractive apt-get -qq install -y "/tmp/$(basename "$cli")" >"$work/install-cli.log" ||
    { tail -30 "$work/install-cli.log"; exit 1; }
installed >"$work/after"
new=$(comm -13 "$work/before" "$work/after" | tr '\n' ' ')
[[ $new == "passwortgenerator-cli " ]] || { echo "installed with the command line: $new"; exit 1; }
echo "installed: $new"
in_root passwortgenerator-cli --version
lines=$(in_root passwortgenerator-cli --laenge 12 --anzahl 3 | grep -cE '^[a-z]{12}$')
[[ $lines == 3 ]] || { echo "expected 3 passwords of 12 letters, got $lines"; exit 1; }

echo "== the window"
in_root env DEBIAN_FRONTEND=noninteractive apt-get -qq install -y --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$work/install.log" || { tail -30 "$work/install.log"; exit 1; }
in_root dpkg-query -W passwortgenerator passwortgenerator-cli
# The window inside the chroot, on an X server outside it: the server's socket
# folder bound into the chroot in a mount namespace of its own, its cookie copied.
cat >"$work/window-in-root" <<SCRIPT
#!/bin/sh
mkdir -p "$root/tmp/.X11-unix" && mkdir -p -m 700 "$root/run/user/0"
cp "\$XAUTHORITY" "$root/tmp/xauthority"
exec unshare --mount sh -c 'mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && exec chroot "$root" \
    env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 XDG_RUNTIME_DIR=/run/user/0 DISPLAY="\$DISPLAY" \
    XAUTHORITY=/tmp/xauthority /usr/bin/passwortgenerator'
SCRIPT
chmod +x "$work/window-in-root"
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$here/start_window.sh" "$work/window-in-root"

echo "== purge"
in_root apt-get -qq purge -y passwortgenerator passwortgenerator-cli >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log"; exit 1; }
left=$(in_root sh -c 'ls -d /usr/bin/passwortgenerator* /usr/share/doc/passwortgenerator* \
    /usr/share/applications/de.korvel.* /usr/share/bash-completion/completions/passwortgenerator* 2>/dev/null' || true)
[[ -z $left ]] || { echo "left after purge: $left"; exit 1; }
echo "installed, run and purged in a bare Debian 12"
