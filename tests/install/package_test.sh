#!/usr/bin/env bash
# Checks the Debian packages that debian_build.sh made: lintian at every
# level (no tag at all), the fields, the files of each package where Debian
# wants them, no library search path, the debug symbols; then unpacks the
# packages into scratch roots and runs both programs from there.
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
cli=$(echo "$packages"/passwortgenerator-cli_*.deb)
changes=$(echo "$packages"/passwortgenerator_*.changes)
for file in "$deb" "$cli" "$packages"/passwortgenerator-dbgsym_*.deb "$packages"/passwortgenerator-cli-dbgsym_*.deb \
    "$changes" "$packages"/passwortgenerator_*.dsc; do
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
# has FIELD PACKAGE...: the field of the .deb names each package
has() {
    local field=$1 value package
    value=$(dpkg-deb --field "$deb" "$field")
    shift
    echo "$(basename "$deb") $field: $value"
    for package in "$@"; do
        grep -qE "(^|, )$package( |,|$)" <<<"$value" || { echo "$field lacks $package"; exit 1; }
    done
}
has Depends fonts-liberation2 fonts-dejavu-core libqt6widgets6
has Recommends qt6-translations-l10n qt6-wayland
has Suggests passwortgenerator-cli
# The command line needs the C and C++ runtime and nothing else: a server takes it alone.
depends=$(dpkg-deb --field "$cli" Depends)
echo "$(basename "$cli") Depends: $depends"
others=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -vxE 'libc6|libgcc-s1|libstdc\+\+6' || true)
[[ -z $others ]] || { echo "the command line depends on more than the C and C++ runtime: $others"; exit 1; }
[[ $(dpkg-deb --field "$cli" Multi-Arch) == foreign ]] || { echo "the command line is not Multi-Arch: foreign"; exit 1; }
[[ -z $(dpkg-deb --field "$cli" Recommends) ]] || { echo "the command line recommends more"; exit 1; }

echo "== contents"
root=$work/root
cli_root=$work/cli-root
dpkg -x "$deb" "$root"
dpkg -x "$cli" "$cli_root"
# present ROOT FILE...: each file is there, not empty
present() {
    local where=$1 file
    shift
    for file in "$@"; do
        [[ -s $where/$file ]] || { echo "missing in $(basename "$where"): $file"; exit 1; }
    done
}
present "$root" usr/bin/passwortgenerator \
    usr/share/applications/de.korvel.passwortgenerator.desktop \
    usr/share/metainfo/de.korvel.passwortgenerator.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/passwortgenerator.svg \
    usr/share/man/man1/passwortgenerator.1.gz \
    usr/share/doc/passwortgenerator/copyright usr/share/doc/passwortgenerator/changelog.Debian.gz
present "$cli_root" usr/bin/passwortgenerator-cli usr/share/man/man1/passwortgenerator-cli.1.gz \
    usr/share/bash-completion/completions/passwortgenerator-cli \
    usr/share/zsh/vendor-completions/_passwortgenerator-cli \
    usr/share/fish/vendor_completions.d/passwortgenerator-cli.fish \
    usr/share/doc/passwortgenerator-cli/copyright usr/share/doc/passwortgenerator-cli/changelog.Debian.gz
for size in 16 32 48 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/passwortgenerator.png
    actual=$(identify -format '%wx%h' "$icon")
    [[ $actual == "${size}x$size" ]] || { echo "$icon is $actual"; exit 1; }
done
# Each file in one package only.
both=$(comm -12 <(cd "$root" && find . -type f | sort) <(cd "$cli_root" && find . -type f | sort))
[[ -z $both ]] || { echo "in both packages: $both"; exit 1; }
# The programs find their libraries where the system keeps them, nowhere else.
for program in "$root/usr/bin/passwortgenerator" "$cli_root/usr/bin/passwortgenerator-cli"; do
    if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then
        echo "$program has a library search path"
        exit 1
    fi
done
echo "no library search path in either program"

echo "== debug symbols"
# Each program's symbols in its -dbgsym package, under its build ID.
for program in passwortgenerator passwortgenerator-cli; do
    dpkg -x "$packages/${program}-dbgsym_"*.deb "$work/dbgsym"
    binary=$root/usr/bin/$program
    [[ -e $binary ]] || binary=$cli_root/usr/bin/$program
    id=$(readelf -n "$binary" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
    symbols=$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [[ -s $symbols ]] || { echo "no debug symbols for $program (build ID $id)"; exit 1; }
    readelf -S "$symbols" 2>/dev/null | grep -q '\.debug_info' || { echo "$symbols holds no .debug_info"; exit 1; }
    echo "$program: build ID $id"
done

echo "== command line"
"$cli_root/usr/bin/passwortgenerator-cli" --version
lines=$("$cli_root/usr/bin/passwortgenerator-cli" --laenge 12 --anzahl 3 | grep -cE '^[a-z]{12}$')
[[ $lines == 3 ]] || { echo "expected 3 passwords of 12 letters, got $lines"; exit 1; }

echo "== window"
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$here/start_window.sh" "$root/usr/bin/passwortgenerator"
