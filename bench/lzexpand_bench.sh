#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The comparison's copy of a 50 MB LZ compressed file (SZDD, made by mscompress) against its
# copy of the same 50 MB uncompressed and against `msexpand < FILE_ > out`, all with the page
# cache warm and into a new target on the same file system. Each run is a fresh process;
# each round runs the three once, in an order that turns from round to round, with the
# previous writes on disk first, and the ratios of each round are taken.
#   bench/lzexpand_bench.sh BUILD [ROUNDS]   (a Release build; ROUNDS defaults to 5)
# The folder is made under $TMPDIR (default /tmp).
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-5}
size=$((50 * 1024 * 1024))
once=$build/bench/lzcopy_once

work=$(mktemp -d "${TMPDIR:-/tmp}/quillbox-lzexpand-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/source" "$work/target"
# Units of a Delphi project: the same few line shapes, their names and numbers varying.
awk 'BEGIN {
    srand(1995)
    split("Button Label Edit Panel Memo ListBox CheckBox ComboBox", kinds, " ")
    for (unit = 0; ; unit++) {
        printf "unit Unit%d;\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, Messages, SysUtils, Classes, Forms;\r\n\r\n", unit
        for (i = 0; i < 40; i++) {
            kind = kinds[int(rand() * 8) + 1]
            printf "  %s%d.Left := %d;\r\n  %s%d.Top := %d;\r\n", kind, i, int(rand() * 640), kind, i, int(rand() * 480)
            printf "  %s%d.Caption := '\''%s %d'\'';\r\n", kind, i, kind, int(rand() * 100000)
            if (rand() < 0.2) printf "  { checked %d.%02d.%d }\r\n", int(rand() * 28) + 1, int(rand() * 12) + 1, 1990 + int(rand() * 10)
        }
        printf "end.\r\n\r\n"
    }
}' | head -c "$size" >"$work/source/UNITS.PAS" || true
(cd "$work/source" && mscompress UNITS.PAS) # writes UNITS.PAS_
plain=$work/source/UNITS.PAS
packed=$work/source/UNITS.PAS_
cat "$plain" "$packed" >/dev/null # warm

nanoseconds() { date +%s%N; }
# One run of `what` into a new target: its time in nanoseconds on standard output.
run() {
    local what=$1 target=$work/target/$1.out start end
    rm -f "$target"
    sync
    start=$(nanoseconds)
    case $what in
    packed) "$once" "$packed" "$target" ;;
    plain) "$once" "$plain" "$target" ;;
    msexpand) msexpand <"$packed" >"$target" ;;
    esac
    end=$(nanoseconds)
    cmp -s "$target" "$plain" || { echo "$what: the copy differs from the original" >&2; exit 1; }
    echo $((end - start))
}

orders=("packed plain msexpand" "msexpand packed plain" "plain msexpand packed")
declare -A last
times_packed=()
times_plain=()
times_msexpand=()
ratios_plain=()
ratios_msexpand=()
for ((r = 0; r < rounds; r++)); do
    for what in ${orders[r % 3]}; do
        last[$what]=$(run "$what")
    done
    times_packed+=("${last[packed]}")
    times_plain+=("${last[plain]}")
    times_msexpand+=("${last[msexpand]}")
    ratios_plain+=("$(awk -v a="${last[packed]}" -v b="${last[plain]}" 'BEGIN { printf "%.3f", a / b }')")
    ratios_msexpand+=("$(awk -v a="${last[msexpand]}" -v b="${last[packed]}" 'BEGIN { printf "%.2f", a / b }')")
    echo "round $((r + 1)): packed ${last[packed]} ns, plain ${last[plain]} ns, msexpand ${last[msexpand]} ns" >&2
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }
echo "file: $size bytes, LZ compressed $(stat -c %s "$packed") bytes; rounds: $rounds (paired, a fresh process each)"
echo "comparison's copy, LZ compressed source   median $(ms "$(median "${times_packed[@]}")")"
echo "comparison's copy, uncompressed source    median $(ms "$(median "${times_plain[@]}")")"
echo "msexpand < FILE_ > out                    median $(ms "$(median "${times_msexpand[@]}")")"
echo "LZ copy / plain copy: median of the paired ratios $(median "${ratios_plain[@]}")x (at most 1.5x)"
echo "msexpand / LZ copy:   median of the paired ratios $(median "${ratios_msexpand[@]}")x (at least 10x)"
