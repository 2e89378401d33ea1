#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs bash's completion of the three commands, as the shell runs it on a Tab, for a few
# command lines in a folder of known files, and checks the candidates; checks that zsh reads
# its completion files and knows them for the three commands.
#   completion_test.sh COMPLETIONS_DIR
set -euo pipefail
completions=$(cd "$1" && pwd)
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -r "$bash_completion" ]; then
    echo "bash-completion is not installed ($bash_completion): scripts/install-deps.sh --test installs it" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sub" "$work/tables"
touch "$work/MAIN.DFM" "$work/other.dfm" "$work/Form.TXT" "$work/notes.md" "$work/x.db" \
    "$work/tables/CLIENTS.DB" "$work/tables/readme" "$work/-odd.dfm"

failures=0
# complete COMMAND_LINE EXPECTED: the line as typed up to the Tab (a trailing space starts a
# new word); EXPECTED the candidates, sorted, separated by spaces.
complete_line() {
    local line=$1 expected=$2 command=${1%% *} got
    got=$(cd "$work" && COMMAND_LINE=$line bash --norc --noprofile -c '
        source "$1"
        source "$2"
        COMP_LINE=$COMMAND_LINE
        COMP_POINT=${#COMP_LINE}
        read -r -a COMP_WORDS <<<"$COMP_LINE"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
        "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"
    ' completion "$bash_completion" "$completions/bash/$command" | LC_ALL=C sort | paste -sd ' ' -)
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' completes to '$got', not '$expected'" >&2
        failures=$((failures + 1))
    fi
}

complete_line "quillbox-dfm " "--cat --help --to-binary --to-text --version"
complete_line "quillbox-dfm --to-" "--to-binary --to-text"
complete_line "quillbox-dfm --to-text " "-odd.dfm MAIN.DFM other.dfm sub tables"
complete_line "quillbox-dfm --to-binary " "Form.TXT sub tables"
complete_line "quillbox-dfm --cat " "-odd.dfm Form.TXT MAIN.DFM other.dfm sub tables"
complete_line "quillbox-dfm --cat --" "--cat --help --to-binary --to-text --version"
complete_line "quillbox-dfm --cat -- -" "-odd.dfm"
complete_line "quillbox-compare " "sub tables"
complete_line "quillbox-compare --n" "--null"
complete_line "quillbox-compare -r --mode " "differents semblables tous"
complete_line "quillbox-compare --mode=s" "semblables"
complete_line "quillbox-compare --mode tous t" "tables"
complete_line "quillbox-export " "sub tables x.db"
complete_line "quillbox-export tables/" "tables/CLIENTS.DB"
complete_line "quillbox-export --enc" "--encoding"
complete_line "quillbox-export --encoding " "utf-8 windows-1252"
complete_line "quillbox-export --encoding=w" "windows-1252"
complete_line "quillbox-export --separator " ""
complete_line "quillbox-export -o tables/" "tables/CLIENTS.DB tables/readme"

if command -v zsh >/dev/null; then
    for file in "$completions"/zsh/_*; do
        zsh -n "$file" || { echo "FAIL: zsh cannot read $file" >&2; failures=$((failures + 1)); }
    done
    known=$(zsh -fc 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D
        print ${_comps[quillbox-dfm]} ${_comps[quillbox-compare]} ${_comps[quillbox-export]}' \
        zsh "$completions/zsh")
    [ "$known" = "_quillbox-dfm _quillbox-compare _quillbox-export" ] ||
        { echo "FAIL: zsh completes the commands with '$known'" >&2; failures=$((failures + 1)); }
else
    echo "zsh is not installed: its completion files were not read"
fi

[ "$failures" -eq 0 ] || exit 1
echo "bash completes the three commands as expected"
