#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build under a fresh prefix and checks that the installed toolbox starts
# there and serves as the running copy, that the sample tables came along, and that the
# desktop entry, metadata, icons and manual pages are there and valid.
#   install_smoke.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1
version=$2
prefix=$(mktemp -d)
# Only the toolbox this test started is stopped: an unset pid must not become "kill 0", which
# would end the whole process group, ctest with it.
trap 'if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/quillbox"
test -x "$prefix/bin/quillbox-dfm"
ls "$prefix/share/quillbox/samples/"*.DB >/dev/null
bash "$(dirname "$0")/../../share/tests/check_installed_tree.sh" "$prefix" "$version"

mkdir -m 700 "$prefix/run"
export XDG_RUNTIME_DIR="$prefix/run" QUILLBOX_INSTANCE=installed QT_QPA_PLATFORM=offscreen
"$prefix/bin/quillbox" &
pid=$!
for _ in $(seq 1 200); do
    [ -S "$prefix/run/installed.socket" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the installed toolbox ended at start" >&2; exit 1; }
    sleep 0.1
done
[ -S "$prefix/run/installed.socket" ] || { echo "the installed toolbox did not come up" >&2; exit 1; }
# A second start hands over to the installed copy and ends with 0.
"$prefix/bin/quillbox"
kill -0 "$pid"
echo "installed toolbox runs from $prefix"
