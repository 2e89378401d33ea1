#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures afresh into a scratch folder and compares them with the committed
# gallery: the same file names, each of the same width and height. Run scripts/screenshots.sh
# after changing a window, and commit what it writes.
set -euo pipefail
gallery=$1
committed=$2
command -v identify >/dev/null || {
    echo "needs identify (imagemagick)" >&2
    exit 77
}
here=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
bash "$here/testsupport/x11session.sh" "$gallery" "$scratch" >/dev/null || status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || {
    echo "the gallery program failed ($status)" >&2
    exit 1
}
sizes() {
    (cd "$1" && for f in *.png; do identify -format '%f %wx%h\n' "$f"; done) | sort
}
if ! diff <(sizes "$committed") <(sizes "$scratch"); then
    echo "docs/screenshots/ is stale: run scripts/screenshots.sh and commit the pictures" >&2
    exit 1
fi
