#!/usr/bin/env bash
# Copies the source tree's tracked files, as they are now in the working tree,
# into a new folder: what is not committed yet is built too, and the copies
# get the time of copying, as a fresh clone's files do.
#   copy_tree.sh SOURCE_DIR DEST_DIR
set -euo pipefail
source=$1
dest=$2
mkdir -p "$dest"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -C "$dest" --touch -xf -
