#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program on a virtual X display of a fixed size under the openbox window manager, so
# that what it checks is what a desktop does to its windows (placement, titles, buttons).
# Ends with 77 (skipped) when a piece of that desktop is not installed.
set -euo pipefail
for tool in xvfb-run xauth openbox xprop; do
    command -v "$tool" >/dev/null || {
        echo "needs $tool" >&2
        exit 77
    }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run" "$scratch/config"

cat >"$scratch/session.sh" <<'SESSION'
set -eu
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# The window manager is up once it has claimed the root window.
for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
"$@"
SESSION
XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${QUILLBOX_SCREEN:-1024x768x24}" bash "$scratch/session.sh" "$@"
