#!/usr/bin/env bash
# The manual pages and the bash completion as installed into PREFIX: man renders each page
# without a warning, with its sections and every command of ostrane-3dz; bash-completion finds
# the completion where it was installed, and it completes commands, options and file names.
#
# Usage: check_man_and_completion.sh PREFIX
set -euo pipefail
prefix="$1"
fail() {
    echo "check_man_and_completion: $*" >&2
    exit 1
}

command -v man >/dev/null || fail "man is missing (Debian package man-db, which scripts/test.sh installs)"
for page in ostrane ostrane-3dz; do
    file="$prefix/share/man/man1/$page.1.gz"
    [ -f "$file" ] || fail "$file was not installed"
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) ||
        fail "man cannot render $file"
    [ -z "$warnings" ] || fail "man warns about $file: $warnings"
    text=$(MANWIDTH=80 man -l "$file" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || fail "$page.1 has no $section section"
    done
    grep -q "^       $page - " <<<"$text" || fail "$page.1 does not name $page"
done
text=$(MANWIDTH=80 man -l "$prefix/share/man/man1/ostrane-3dz.1.gz" 2>/dev/null)
for command in check info to-json from-json to-obj to-gltf diff; do
    grep -qx "   $command" <<<"$text" || fail "ostrane-3dz.1 does not describe $command"
    grep -q "Usage: ostrane-3dz $command " <<<"$text" ||
        fail "ostrane-3dz.1 does not give the usage of $command"
done

loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || fail "bash-completion is missing (Debian package bash-completion, which scripts/test.sh installs)"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/sub"
touch "$folder/a.3dz" "$folder/b.json" "$folder/c.glb" "$folder/d.gltf" "$folder/e.obj"

# Each case: the words typed so far (the last one being completed), then what must be offered.
# bash-completion loads the completion on demand from the prefix's data folder, as it would
# for a user whose XDG_DATA_DIRS holds it.
result=$(cd "$folder" && XDG_DATA_DIRS="$prefix/share" BASH_COMPLETION_USER_DIR="$folder/none" \
    bash --norc --noprofile -c '
    source "'"$loader"'"
    __load_completion ostrane-3dz || { echo "no completion loaded"; exit 0; }
    offer() {
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        "$(complete -p ostrane-3dz | sed "s/.*-F \([^ ]*\) .*/\1/")" ostrane-3dz \
            "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s|" "$*"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
        echo
    }
    offer ostrane-3dz ""
    offer ostrane-3dz to-
    offer ostrane-3dz diff --
    offer ostrane-3dz to-gltf a.3dz -o ""
    offer ostrane-3dz check ""
    offer ostrane-3dz from-json ""
    offer ostrane-3dz to-obj a.3dz --texture-ext p
')
expected="ostrane-3dz |--help --version check diff from-json info to-gltf to-json to-obj 
ostrane-3dz to-|to-gltf to-json to-obj 
ostrane-3dz diff --|--help --json 
ostrane-3dz to-gltf a.3dz -o |c.glb d.gltf sub 
ostrane-3dz check |a.3dz sub 
ostrane-3dz from-json |b.json sub 
ostrane-3dz to-obj a.3dz --texture-ext p|png "
[ "$result" = "$expected" ] || fail "the completion offers:
$result
expected:
$expected"
echo "check_man_and_completion: both pages render without warnings; the completion offers what it should"
