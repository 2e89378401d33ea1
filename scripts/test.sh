#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with warnings as errors and runs the whole suite; builds the fuzz
# targets with clang and runs each briefly over the seed corpus; then builds and runs the
# suite a second time under AddressSanitizer and UndefinedBehaviorSanitizer; last, the
# tests that link no Qt under ThreadSanitizer (Qt itself is not instrumented).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test

jobs=$(nproc)
run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DQUILLBOX_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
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
(cd "$alone/quillbox" && run_suite build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo)
rm -rf "$alone"

echo "== fuzz targets: clang build, then a short run of each over the seed corpus"
cmake -S . -B build-ci-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLBOX_FUZZ=ON -DQUILLBOX_TESTS=OFF -DQUILLBOX_BENCH=OFF -DQUILLBOX_WERROR=ON >/dev/null
cmake --build build-ci-fuzz -j "$jobs" --target quillbox_fuzzers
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
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    run_suite build-ci-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLBOX_SANITIZE=address -DQUILLBOX_BENCH=OFF

echo "== ThreadSanitizer build and the tests that link no Qt"
cmake -S . -B build-ci-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_SANITIZE=thread \
    -DQUILLBOX_BENCH=OFF -DQUILLBOX_WERROR=ON >/dev/null
mapfile -t qt_free < <(grep . build-ci-tsan/qt-free-tests.txt)
cmake --build build-ci-tsan -j "$jobs" --target "${qt_free[@]}"
ctest --test-dir build-ci-tsan --output-on-failure -j "$jobs" -R "^($(IFS='|' && echo "${qt_free[*]}"))\$"
