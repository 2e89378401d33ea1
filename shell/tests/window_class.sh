#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher's window, started through a link of another name on a real X display, keeps
# the toolbox's fixed window class, the one its desktop entry names (StartupWMClass).
set -euo pipefail
quillbox=$1
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || {
    echo "needs xvfb-run and xwininfo" >&2
    exit 77
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
ln -s "$quillbox" "$scratch/renamed-toolbox"

cat >"$scratch/look.sh" <<SCRIPT
set -eu
"$scratch/renamed-toolbox" &
pid=\$!
for _ in \$(seq 1 200); do
    xwininfo -root -tree | grep -q '("quillbox" "quillbox")' && break
    sleep 0.05
done
xwininfo -root -tree | grep '"quillbox"' || true
kill \$pid
SCRIPT
out=$(XDG_RUNTIME_DIR="$scratch/run" QUILLBOX_INSTANCE=window-class QT_QPA_PLATFORM=xcb \
    xvfb-run -a bash "$scratch/look.sh")
echo "$out"
grep -q '("quillbox" "quillbox")' <<<"$out"
