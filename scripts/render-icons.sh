#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon's PNG sizes into share/icons/hicolor from its SVG sources.
# The PNGs are committed, so that a build never needs the renderer: run this after
# changing a source, and commit what it wrote. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

id=org.quillbox.Quillbox
icons=share/icons
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }

render() { # source size
    local out="$icons/hicolor/$2x$2/apps/$id.png"
    mkdir -p "$(dirname "$out")"
    rsvg-convert --width "$2" --height "$2" --output "$out" "$1"
}

# The small sizes are drawn on their own pixel grids; 22 px is the 24 px drawing without
# its empty outer ring of pixels.
render "$icons/src/$id-16.svg" 16
sed -e 's/viewBox="0 0 24 24"/viewBox="1 1 22 22"/' -e 's/width="24" height="24"/width="22" height="22"/' \
    "$icons/src/$id-24.svg" >"${TMPDIR:-/tmp}/$id-22.svg"
render "${TMPDIR:-/tmp}/$id-22.svg" 22
rm -f "${TMPDIR:-/tmp}/$id-22.svg"
render "$icons/src/$id-24.svg" 24
for size in 32 48 64 128 256; do
    render "$icons/hicolor/scalable/apps/$id.svg" "$size"
done
