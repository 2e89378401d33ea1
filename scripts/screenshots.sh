#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures again: builds the gallery program and runs it on a virtual
# display under openbox, with the Fusion style, DejaVu Sans and the sample data it makes
# itself, writing one PNG per window into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillbox_gallery
rm -f docs/screenshots/*.png
mkdir -p docs/screenshots
QUILLBOX_INSTANCE=screenshots bash testsupport/x11session.sh \
    "$PWD/build/gallery/quillbox_gallery" "$PWD/docs/screenshots"
