#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what makes an installed toolbox a desktop application, in the tree ROOT that holds
# its bin/ and share/ (an install prefix, or usr/ of the unpacked package): the desktop
# entry, the AppStream metadata, every manual page, the hicolor icons, and that every
# installed command has a manual page and shell completions, is named in the metadata and
# answers --help and --version.   check_installed_tree.sh ROOT VERSION
set -euo pipefail
root=$1
version=$2
id=org.quillbox.Quillbox
share=$root/share
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a validator; its report is shown when it fails.
validate() {
    local report
    if ! report=$("$@" 2>&1); then
        fail "$*"
        echo "$report" >&2
    fi
}

desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
validate desktop-file-validate "$desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not show the icon $id"
# The toolbox names its windows' class "quillbox" (shell/QUILLBOX.cpp, shell_window_class).
grep -qx "StartupWMClass=quillbox" "$desktop" || fail "the desktop entry expects another window class"
# Launchers then give each start an activation token, which a second start hands to the
# running copy so that the desktop lets it come forward.
grep -qx "StartupNotify=true" "$desktop" || fail "the desktop entry asks for no startup notification"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', which is not installed"

validate appstreamcli validate --no-net "$metainfo"
latest_release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$latest_release" = "$version" ] || fail "the metadata's latest release is '$latest_release', not $version"

# Every page, English and French, as man would format it, with groff's warnings taken as
# errors.
compgen -G "$share/man/man1/*.1.gz" >/dev/null || fail "no manual page in $share/man/man1"
for page in "$share"/man/man1/*.1.gz "$share"/man/fr/man1/*.1.gz; do
    [ -e "$page" ] || continue
    warnings=$(zcat "$page" | groff -k -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "${page#"$share"/}: $warnings"
    zgrep -q "^\.TH .*\"Quillbox $version\"" "$page" || fail "${page#"$share"/} is not the manual of Quillbox $version"
done

# Every command: its manual page, its place in the metadata, its shell completions (the
# toolbox itself takes no file to complete); each answers --help and --version, and every
# option of the help is in the manual page.
for program in "$root"/bin/*; do
    name=$(basename "$program")
    page=$share/man/man1/$name.1.gz
    grep -q "<binary>$name</binary>" "$metainfo" || fail "the metadata does not provide $name"
    if [ "$name" != quillbox ]; then
        [ -f "$share/bash-completion/completions/$name" ] || fail "$name has no bash completion"
        [ -f "$share/zsh/vendor-completions/_$name" ] || fail "$name has no zsh completion"
    fi
    [ -f "$page" ] || { fail "$name has no manual page"; continue; }
    answer=$("$program" --version) || fail "$name --version ended with an error"
    [[ "$answer" == "$name "*"$version" ]] || fail "$name --version says '$answer'"
    help=$("$program" --help) || fail "$name --help ended with an error"
    for manual_page in "$page" "$share/man/fr/man1/$name.1.gz"; do
        [ -f "$manual_page" ] || continue
        manual=$(zcat "$manual_page" | groff -k -man -Tutf8 -P-cbou 2>/dev/null)
        for option in $(grep -oE '(^|[ |,])--?[a-z][a-z-]*' <<<"$help" | tr -d ' |,' | sort -u); do
            grep -qF -- "$option" <<<"$manual" || fail "$name --help names $option, $manual_page does not"
        done
    done
done

# The icon in every size of the hicolor theme, each PNG of its own size.
for side in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${side}x${side}/apps/$id.png
    if [ ! -f "$png" ]; then
        fail "no $side px icon"
        continue
    fi
    read -r -a header <<<"$(od -An -tu1 -w24 -N24 "$png")"
    if [ "${#header[@]}" -ne 24 ] || [ "${header[1]}${header[2]}${header[3]}" != 807871 ]; then
        fail "$png is no PNG"
        continue
    fi
    width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
    height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
    [ "$width" = "$side" ] && [ "$height" = "$side" ] || fail "$png is ${width}x$height"
done
svg=$share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg ' "$svg" 2>/dev/null || fail "no scalable icon"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed in $root" >&2; exit 1; }
echo "the desktop files in $root are valid"
