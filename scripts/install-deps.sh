#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the toolbox needs to build, run and test, when missing.
# As root it runs apt-get itself; any other user is told the one command to run.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libxkbcommon-dev
    libmspack-dev mscompress libxcb1-dev libpcre2-dev
    googletest libgtest-dev libbenchmark-dev sqlite3 ripgrep rsync
    fonts-dejavu-core
    dpkg-dev file
)
if [ "${1:-}" = "--test" ]; then
    # Sanitizer runtimes come with gcc; the fuzz smoke run needs clang's libFuzzer; the
    # printed listing is checked by reading its PDF back with poppler's tools; real windows are
    # looked at under a virtual X display, with a window manager; the desktop entry, the
    # AppStream metadata and the manual pages by their validators; the commands' completions
    # run in bash with bash-completion, and are read by zsh.
    packages+=(clang clang-format clang-tidy libclang-rt-dev poppler-utils xvfb xauth x11-utils openbox imagemagick
        desktop-file-utils appstream groff-base bash-completion zsh)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
