#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shell user's rules, the same for every command: a usage error is one line naming the
# problem and one pointing to --help, on standard error, with exit 2; "--" ends the options;
# "-" is standard input or output where a command reads or writes one stream, and a plain
# name elsewhere. The toolbox itself answers --help and --version without a display.
#   command_line_test.sh BIN_DIR_OF_EACH... : quillbox-dfm quillbox-export quillbox-compare
#   quillbox SAMPLES_DIR VERSION
set -euo pipefail
declare -A program=([quillbox-dfm]=$1 [quillbox-export]=$2 [quillbox-compare]=$3 [quillbox]=$4)
samples=$5
version=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
# No display, no aliases of the user's, no running copy of the toolbox met.
unset DISPLAY WAYLAND_DISPLAY
export QUILLBOX_ALIASES=$work/aliases.ini QUILLBOX_SAMPLES=$samples XDG_RUNTIME_DIR=$work/run
export QUILLBOX_INSTANCE=command-line-test

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# run NAME ARGS...: runs the command in the work folder, standard input from $input (empty
# when unset); sets code, out and err.
run() {
    local name=$1
    shift
    code=0
    (cd "$work" && "${program[$name]}" "$@" <"${input:-/dev/null}" >"$work/.out" 2>"$work/.err") ||
        code=$?
    out=$(cat "$work/.out")
    err=$(cat "$work/.err")
}
# expect NAME CODE OUT ERR ARGS...
expect() {
    local name=$1 want_code=$2 want_out=$3 want_err=$4
    shift 4
    run "$name" "$@"
    local line="$name $*"
    [ "$code" = "$want_code" ] || fail "$line: exit $code, not $want_code ($err)"
    [ "$out" = "$want_out" ] || fail "$line: wrote '$out', not '$want_out'"
    [ "$err" = "$want_err" ] || fail "$line: said '$err', not '$want_err'"
}
# usage_error NAME MESSAGE ARGS...
usage_error() {
    local name=$1 message=$2
    shift 2
    expect "$name" 2 "" "$name: $message"$'\n'"Essayez « $name --help »." "$@"
}

# Usage errors: an unknown option, a missing operand, a bad value, a missing value.
for name in quillbox-dfm quillbox-export quillbox-compare quillbox; do
    usage_error "$name" "option inconnue : --bogus" --bogus x y
    usage_error "$name" "option inconnue : -q" -q x y
done
usage_error quillbox-dfm "il faut --to-text, --to-binary ou --cat"
usage_error quillbox-dfm "il faut au moins un fichier" --cat
usage_error quillbox-export "aucune table à exporter"
usage_error quillbox-compare "il faut deux répertoires, la source et la destination" a
usage_error quillbox "argument inattendu : MAIN.DFM" MAIN.DFM
usage_error quillbox-dfm "l'option --cat ne prend pas de valeur" --cat=oui x
usage_error quillbox-export "--encoding : « latin1 » n'est ni utf-8 ni windows-1252" \
    --encoding latin1 T
usage_error quillbox-compare "--mode : « quelques » n'est ni tous, ni differents, ni semblables" \
    --mode quelques a b
usage_error quillbox-export "l'option -o attend une valeur" T -o
usage_error quillbox-compare "l'option --mode attend une valeur" a b --mode
usage_error quillbox "l'option -display attend une valeur" -display
usage_error quillbox-dfm \
    "--to-text écrit chaque conversion à côté de son fichier : il ne prend pas « - »" --to-text -

# "--" ends the options: what follows is a file, a table or a directory.
printf 'object Form1: TForm1\r\nend\r\n' >"$work/--help"
expect quillbox-dfm 0 "$(cat "$work/--help")" "" --cat -- --help
expect quillbox-export 1 "" "--help: La table --help.DB n'existe pas" -- --help
mkdir "$work/-a" "$work/-z"
run quillbox-compare -- -a -z
[ "$code" = 0 ] && [[ "$out" == "-a/*.*"* ]] || fail "quillbox-compare -- -a -z: exit $code, wrote '$out'"

# "-": standard input of --cat, standard output of -o; a name where no stream is read.
input=$work/--help expect quillbox-dfm 0 "$(cat "$work/--help")" "" --cat -
run quillbox-export --header --separator ';' -o - QUILLDEMO:CLIENTS
[ "$code" = 0 ] && [[ "$out" == "NUMERO;NOM;"* ]] || fail "quillbox-export -o -: exit $code, wrote '$out'"
[ ! -e "$work/-" ] || fail "quillbox-export -o - made a file named -"
expect quillbox-compare 2 "" "quillbox-compare: -: Chemin non trouvé" - -- -a

# The toolbox's help and version, with no display and without meeting a running copy.
for option in --help -h --version; do
    run quillbox "$option"
    [ "$code" = 0 ] || fail "quillbox $option without a display: exit $code ($err)"
done
run quillbox --help
[[ "$out" == "Usage : quillbox "* ]] || fail "quillbox --help wrote '$out'"
expect quillbox 0 "quillbox (Quillbox) $version" "" --version
[ -z "$(ls -A "$work/run")" ] || fail "quillbox --help touched the instance: $(ls -A "$work/run")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the four commands follow the shell's rules"
