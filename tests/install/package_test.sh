#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks it with lintian,
# unpacks it into a scratch root and runs both programs from there.
#   package_test.sh CPACK BUILD_DIR WORK_DIR
set -euo pipefail
cpack=$1
build=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
# Nothing of the user's own settings may leak in.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime

"$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/passwortgenerator_*.deb)

echo "== lintian"
report=$(lintian --pedantic --fail-on error "$deb") || { echo "$report"; exit 1; }
echo "$report"
# Built as Debian builds its packages: every hardening flag in place.
if grep -q 'hardening-' <<<"$report"; then
    echo "the binaries lack Debian's hardening flags"
    exit 1
fi

echo "== control"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in fonts-liberation2 fonts-dejavu-core libqt6widgets6; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || { echo "Depends lacks $package"; exit 1; }
done
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Recommends: $recommends"
for package in qt6-translations-l10n qt6-wayland; do
    grep -qE "(^|, )$package( |,|$)" <<<"$recommends" || { echo "Recommends lacks $package"; exit 1; }
done

echo "== contents"
root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/passwortgenerator usr/bin/passwortgenerator-cli \
    usr/share/applications/de.korvel.passwortgenerator.desktop \
    usr/share/metainfo/de.korvel.passwortgenerator.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/passwortgenerator.svg \
    usr/share/man/man1/passwortgenerator.1.gz usr/share/man/man1/passwortgenerator-cli.1.gz \
    usr/share/doc/passwortgenerator/copyright usr/share/doc/passwortgenerator/changelog.gz; do
    [[ -s $root/$file ]] || { echo "missing: $file"; exit 1; }
done
for size in 16 32 48 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/passwortgenerator.png
    actual=$(identify -format '%wx%h' "$icon")
    [[ $actual == "${size}x$size" ]] || { echo "$icon is $actual"; exit 1; }
done

echo "== command line"
"$root/usr/bin/passwortgenerator-cli" --version
lines=$("$root/usr/bin/passwortgenerator-cli" --laenge 12 --anzahl 3 | grep -cE '^[a-z]{12}$')
[[ $lines == 3 ]] || { echo "expected 3 passwords of 12 letters, got $lines"; exit 1; }

echo "== window"
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$here/start_window.sh" "$root/usr/bin/passwortgenerator"
