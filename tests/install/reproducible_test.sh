#!/usr/bin/env bash
# Builds the packages a second time, from another copy at another path and
# later, and compares every file with the first build's, byte for byte.
#   reproducible_test.sh FIRST_DIR SECOND_DIR FILE... -- BUILD_COMMAND...
# BUILD_COMMAND makes SECOND_DIR's files; the FILEs are globs relative to
# each folder. Prints the checksums of both builds.
set -euo pipefail
first=$1
second=$2
shift 2
patterns=()
while [[ $1 != -- ]]; do
    patterns+=("$1")
    shift
done
shift
"$@"

differ=0
for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2206 # the pattern is a glob on purpose
    files=($(cd "$first" && compgen -G "$pattern")) || { echo "the first build made no $pattern"; exit 1; }
    for file in "${files[@]}"; do
        a=$(sha256sum <"$first/$file" | cut -d' ' -f1)
        b=$( [[ -f $second/$file ]] && sha256sum <"$second/$file" | cut -d' ' -f1 || echo missing)
        echo "$a  first/$file"
        echo "$b  second/$file"
        if [[ $a != "$b" ]]; then
            differ=1
            echo "DIFFERENT: $file"
            if command -v diffoscope >/dev/null && [[ -f $second/$file ]]; then
                diffoscope --text - "$first/$file" "$second/$file" | head -60 || true
            fi
        fi
    done
done
((differ == 0)) || exit 1
echo "both builds made the same bytes"
