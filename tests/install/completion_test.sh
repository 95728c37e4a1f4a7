#!/usr/bin/env bash
# Installs the build into a scratch root and completes passwortgenerator-cli's
# command line in one shell as a user's shell would: the completion loaded
# from where the package puts it, found by the command's name.
#   completion_test.sh bash|zsh|fish BUILD_DIR WORK_DIR
set -euo pipefail
shell=$1
build=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log"
share=$work/root/usr/share
export PATH=$work/root/usr/bin:$PATH
# File names here would show if a completion offered them where it must not.
cd "$work"

# The candidates the shell offers for the line's last word, one a line.
candidates() {
    local line=$1
    case $shell in
    bash)
        env XDG_DATA_DIRS="$share" bash --norc --noprofile -c '
            source /usr/share/bash-completion/bash_completion
            __load_completion passwortgenerator-cli || { echo "no completion found" >&2; exit 1; }
            read -ra COMP_WORDS <<<"$1"
            [[ $1 == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$1 COMP_POINT=${#1}
            function=$(complete -p passwortgenerator-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
            "$function" passwortgenerator-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf "%s\n" "${COMPREPLY[@]}"' - "$line"
        ;;
    zsh)
        rm -rf "$work/zsh" && mkdir "$work/zsh"
        zsh -f "$here/complete.zsh" "$share/zsh/vendor-completions" "$work/zsh" "$line" | grep -v '^>' || true
        ;;
    fish)
        env XDG_DATA_DIRS="$share" fish -c 'complete -C $argv[1]' "$line" | cut -f1
        ;;
    esac | { grep -v "^$" || true; } | sort -u
}

failures=0
expect() {
    local line=$1 wanted=$2 got
    got=$(candidates "$line" | tr '\n' ' ')
    got=${got% }
    if [[ $got == "$wanted" ]]; then
        echo "ok: '$line' -> $wanted"
    else
        echo "FAILED: '$line' offers '$got', expected '$wanted'"
        failures=$((failures + 1))
    fi
}

# Every long option the program's help names, and no other.
long_options=$(passwortgenerator-cli --help | grep -oE -- '--[a-z][a-z-]+' | sort -u | tr '\n' ' ')
expect "passwortgenerator-cli --" "${long_options% }"
expect "passwortgenerator-cli --la" "--laenge"
expect "passwortgenerator-cli --laenge " "$(seq 3 20 | sort | tr '\n' ' ' | sed 's/ $//')"
expect "passwortgenerator-cli -z " "0 1 2 3 4 5"
expect "passwortgenerator-cli --zahlen-vorne --zahlen " "0 1 2 3 4 5"
# Too many counts to list: nothing is offered, not file names either.
expect "passwortgenerator-cli --anzahl " ""

# zsh completes the line itself when one candidate is left.
if [[ $shell == zsh ]]; then
    rm -rf "$work/zsh" && mkdir "$work/zsh"
    line=$(zsh -f "$here/complete.zsh" "$share/zsh/vendor-completions" "$work/zsh" "passwortgenerator-cli --la" | grep '^>')
    if [[ $line == ">passwortgenerator-cli --laenge="* ]]; then
        echo "ok: zsh turns the line into $line"
    else
        echo "FAILED: zsh left the line as $line"
        failures=$((failures + 1))
    fi
fi
((failures == 0)) || exit 1
echo "$shell completes every option and the ranges it can list"
