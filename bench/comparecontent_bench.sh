#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time a user waits for the comparison's content check against diff -rq, both over the
# same two folders of 1,000 alike files of 1 MB with the page cache warm. Each run is a fresh
# process; the two commands alternate, so each pair shares the machine's state, and the
# ratio of each pair is taken. Both must find the folders alike (exit status 0).
#   bench/comparecontent_bench.sh BUILD [RUNS]      (a Release build; RUNS defaults to 11)
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-11}
files=1000
compare=$build/dircompare/quillbox-compare

work=$(mktemp -d "${TMPDIR:-/tmp}/quillbox-comparecontent-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b"
for ((i = 0; i < files; i++)); do
    head -c 1048576 /dev/urandom >"$work/a/f$i.bin"
done
cp -a "$work/a/." "$work/b/"
cat "$work"/a/* "$work"/b/* >/dev/null # warm

nanoseconds() { date +%s%N; }
times_compare=()
times_diff=()
ratios=()
for ((i = 0; i < runs; i++)); do
    start=$(nanoseconds)
    "$compare" --content --mode differents "$work/a" "$work/b" >/dev/null
    middle=$(nanoseconds)
    diff -rq "$work/a" "$work/b" >/dev/null
    end=$(nanoseconds)
    times_compare+=($((middle - start)))
    times_diff+=($((end - middle)))
    ratios+=("$(awk -v a=$((middle - start)) -v b=$((end - middle)) 'BEGIN { printf "%.4f", a / b }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }
echo "files: 2 x $files of 1 MB, runs: $runs (paired, a fresh process each)"
echo "quillbox-compare --content  median $(ms "$(median "${times_compare[@]}")")"
echo "diff -rq                    median $(ms "$(median "${times_diff[@]}")")"
echo "quillbox-compare / diff -rq: median of the paired ratios $(median "${ratios[@]}")x"
