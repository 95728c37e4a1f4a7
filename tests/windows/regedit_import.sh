#!/usr/bin/env bash
# The registry editor takes the store files the program writes as they are:
# each file of tests/store/exports/imports.txt is imported by `regedit /s`
# into a Wine prefix of the test's own, and `reg query` shows the six values
# the program reads from it (the Linux suite's RegistryEditorFilesTest).
#   regedit_import.sh WINE_RUN EXPORTS_DIR
set -euo pipefail
wine_run=$1
exports=$(realpath "$2")
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix
trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

key='HKCU\Software\Korvel\vostraline'
names=(Laenge zahlen Anzahl Sonderzeichen GrosserAnfang zahlAnfang)
files=0
while read -r file values; do
    [[ -z $file || $file == \#* ]] && continue
    "$wine_run" reg delete "$key" /f >/dev/null 2>&1 || true
    # The file as it lies, by its Unix path through Wine's Z: drive.
    "$wine_run" regedit /s "Z:${exports//\//\\}\\$file"
    query=$("$wine_run" reg query "$key" | tr -d '\r')
    read -ra expected <<<"$values"
    for i in "${!names[@]}"; do
        got=$(awk -v name="${names[$i]}" '$1 == name && $2 == "REG_DWORD" { print $3 }' <<<"$query")
        want=$(printf '0x%x' "${expected[$i]}")
        if [[ $got != "$want" ]]; then
            printf '%s: the registry editor took %s as %s, not %s\n%s\n' "$file" "${names[$i]}" "${got:-nothing}" \
                "$want" "$query"
            exit 1
        fi
    done
    files=$((files + 1))
done <"$exports/imports.txt"
echo "the registry editor imported $files store files as the program reads them"
