#!/usr/bin/env bash
# Checks the Debian packages that debian_build.sh made: lintian at every
# level (no tag at all), the fields, the files where Debian wants them, the
# debug symbols; then unpacks the package into a scratch root and runs both
# programs from there.
#   package_test.sh PACKAGES_DIR WORK_DIR
set -euo pipefail
packages=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
# Nothing of the user's own settings may leak in.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime

deb=$(echo "$packages"/passwortgenerator_*.deb)
dbgsym=$(echo "$packages"/passwortgenerator-dbgsym_*.deb)
changes=$(echo "$packages"/passwortgenerator_*.changes)
for file in "$deb" "$dbgsym" "$changes" "$packages"/passwortgenerator_*.dsc; do
    [[ -s $file ]] || { echo "missing: $file"; exit 1; }
done

echo "== lintian"
# Overridden tags (debian/*lintian-overrides, each with its reason) are not shown.
report=$(lintian --pedantic -I -E --display-experimental --fail-on none "$changes" 2>/dev/null)
if [[ -n $report ]]; then
    echo "$report"
    exit 1
fi
echo "no tag for $(basename "$changes")"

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
    usr/share/bash-completion/completions/passwortgenerator-cli \
    usr/share/zsh/vendor-completions/_passwortgenerator-cli \
    usr/share/fish/vendor_completions.d/passwortgenerator-cli.fish \
    usr/share/doc/passwortgenerator/copyright usr/share/doc/passwortgenerator/changelog.Debian.gz; do
    [[ -s $root/$file ]] || { echo "missing: $file"; exit 1; }
done
for size in 16 32 48 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/passwortgenerator.png
    actual=$(identify -format '%wx%h' "$icon")
    [[ $actual == "${size}x$size" ]] || { echo "$icon is $actual"; exit 1; }
done

echo "== debug symbols"
# Each program's symbols in the -dbgsym package, under its build ID.
dpkg -x "$dbgsym" "$work/dbgsym"
for program in passwortgenerator passwortgenerator-cli; do
    id=$(readelf -n "$root/usr/bin/$program" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
    symbols=$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [[ -s $symbols ]] || { echo "no debug symbols for $program (build ID $id)"; exit 1; }
    readelf -S "$symbols" | grep -q '\.debug_info' || { echo "$symbols holds no .debug_info"; exit 1; }
    echo "$program: build ID $id"
done

echo "== command line"
"$root/usr/bin/passwortgenerator-cli" --version
lines=$("$root/usr/bin/passwortgenerator-cli" --laenge 12 --anzahl 3 | grep -cE '^[a-z]{12}$')
[[ $lines == 3 ]] || { echo "expected 3 passwords of 12 letters, got $lines"; exit 1; }

echo "== window"
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$here/start_window.sh" "$root/usr/bin/passwortgenerator"
