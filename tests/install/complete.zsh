#!/usr/bin/zsh -f
# complete.zsh FPATH_DIR WORK_DIR LINE: types LINE and Tab into an interactive
# zsh with compinit, then prints the candidates the completion offered, one a
# line, and last the line as Tab left it, between > and <.
emulate -L zsh
zmodload zsh/zpty
dir=$1 work=$2 line=$3
cat >$work/.zshrc <<RC
fpath=(${(q)dir} \$fpath)
autoload -Uz compinit && compinit -u -d ${(q)work}/zcompdump
PS1='%% '
# Every candidate, as the completion hands it to compadd.
compadd() {
    local -a hits
    builtin compadd -O hits "\$@"
    print -rl -- \$hits >>${(q)work}/hits
    builtin compadd "\$@"
}
report() { print -r -- ">\$BUFFER<" >${(q)work}/buffer; print -r -- "REPORTED"; }
zle -N report
bindkey '^X^R' report
RC
: >$work/hits
zpty z ZDOTDIR=$work zsh -i
zpty -w -n z "$line"$'\t\x18\x12'
zpty -r z out '*REPORTED*'
zpty -d z
cat $work/hits
cat $work/buffer
