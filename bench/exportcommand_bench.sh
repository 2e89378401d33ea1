#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time a user waits for quillbox-export against sqlite3 -csv, a user's alternative, both
# writing the same 43,185 rows of ten mixed fields as separated values to a memory file
# system. Each run is a fresh process; the two commands alternate, so each pair shares the
# machine's state, and the ratio of each pair is taken.
#   bench/exportcommand_bench.sh BUILD [RUNS]      (a Release build; RUNS defaults to 21)
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-21}
records=43185
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (apt-get install sqlite3)" >&2; exit 1; }

base=/dev/shm
[ -d "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/quillbox-exportcommand-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUILLBOX_ALIASES=$work/none.ini
export LC_ALL=C.UTF-8
exporter=$build/tableexport/quillbox-export

"$build/bench/bench_mixed_table" "$work/MIXED.DB" "$records"
# The SQLite table holds the rows the export writes, as texts, numbers and dates alike.
"$exporter" --separator ';' --header "$work/MIXED.DB" >"$work/rows.csv"
sqlite3 "$work/mixed.sqlite" ".mode csv" ".separator ;" ".import $work/rows.csv mixed"
[ "$(sqlite3 "$work/mixed.sqlite" 'SELECT count(*) FROM mixed')" = "$records" ]

nanoseconds() { date +%s%N; }
times_export=()
times_sqlite=()
ratios=()
for ((i = 0; i < runs; i++)); do
    start=$(nanoseconds)
    "$exporter" --separator ';' "$work/MIXED.DB" >"$work/export.out"
    middle=$(nanoseconds)
    sqlite3 -csv -separator ';' "$work/mixed.sqlite" 'SELECT * FROM mixed' >"$work/sqlite.out"
    end=$(nanoseconds)
    times_export+=($((middle - start)))
    times_sqlite+=($((end - middle)))
    ratios+=("$(awk -v a=$((middle - start)) -v b=$((end - middle)) 'BEGIN { printf "%.4f", a / b }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }
echo "rows: $records, runs: $runs (paired, a fresh process each)"
echo "quillbox-export --separator ';'  median $(ms "$(median "${times_export[@]}")"), $(wc -c <"$work/export.out") bytes"
echo "sqlite3 -csv                     median $(ms "$(median "${times_sqlite[@]}")"), $(wc -c <"$work/sqlite.out") bytes"
echo "quillbox-export / sqlite3: median of the paired ratios $(median "${ratios[@]}")x"
