#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the format of every tracked source and runs clang-tidy over all of them; builds
# everything with warnings as errors and runs the whole suite; builds the fuzz targets with
# clang and runs each briefly over the seed corpus; then builds and runs the suite a second
# time under AddressSanitizer and UndefinedBehaviorSanitizer; last, the tests that link no Qt
# under ThreadSanitizer (Qt itself is not instrumented). Each build is a preset of
# CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test

jobs=$(nproc)
run_suite() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
}

echo "== format of every tracked source"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# clang-tidy over every source the plain build compiles, on its compile commands, not only the
# changed ones: CI starts from a fresh clone, where nothing is changed, and the whole run
# takes about two minutes.
run_tidy() {
    local build=$1
    echo "== clang-tidy over every source of the build"
    if ! run-clang-tidy -p "$build" -j "$jobs" -quiet \
        "$(pwd)/(platform|shell|dircompare|textsearch|timestamp|unloader|iconconv|tableexport|formconv|testsupport)/" \
        >"$build/clang-tidy.log" 2>&1; then
        sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E "(error|warning):" | sort -u | head -60
        return 1
    fi
}

# The plain suite runs in a clone of this work tree (its commits, changes and new files)
# placed alone in an empty temporary folder, as a user's clone is: a test that reads
# anything outside the repository fails here.
echo "== plain build and tests, in a clone with nothing beside it"
alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
git clone -q . "$alone/quillbox"
git diff --binary HEAD | git -C "$alone/quillbox" apply --binary --allow-empty
git ls-files -z --others --exclude-standard | xargs -0 -r cp --parents -t "$alone/quillbox"
(cd "$alone/quillbox" && run_suite ci && run_tidy build-ci)
rm -rf "$alone"

echo "== fuzz targets: clang build, then a short run of each over the seed corpus"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
while read -r fuzzer; do
    [ -n "$fuzzer" ] || continue
    scratch=$(mktemp -d)
    if ! ./build-ci-fuzz/fuzz/"$fuzzer" -max_total_time=20 -rss_limit_mb=2048 \
        "$scratch" fuzz/corpus/* >"$scratch.log" 2>&1; then
        tail -50 "$scratch.log"
        exit 1
    fi
    echo "fuzzer $fuzzer: clean for 20 s"
    rm -rf "$scratch" "$scratch.log"
done <build-ci-fuzz/fuzzers.txt

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
run_suite asan

echo "== ThreadSanitizer build and the tests that link no Qt"
cmake --preset tsan >/dev/null
mapfile -t qt_free < <(grep . build-ci-tsan/qt-free-tests.txt)
cmake --build --preset tsan -j "$jobs" --target "${qt_free[@]}"
ctest --test-dir build-ci-tsan --output-on-failure -j "$jobs" -R "^($(IFS='|' && echo "${qt_free[*]}"))\$"
