#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package with cpack into a fresh folder and checks it: the control
# fields, with a Depends worked out from the libraries; files only under /usr and owned
# by root; and, unpacked, the same desktop files an install has (check_installed_tree.sh)
# with AppStream's view of the whole tree.   package_check.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB -B "$work/out" --config "$build_dir/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
fi
deb=$work/out/quillbox_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "cpack made no $(basename "$deb"):" >&2; ls "$work/out" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
field() { dpkg-deb --field "$deb" "$1"; }

[ "$(field Package)" = quillbox ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = devel ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long Description"
depends=$(field Depends)
for library in libc6 libqt6widgets6 libmspack0; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: '$depends'"
done

# tar's listing: mode, owner/group, size, date, time, path.
while read -r _ owner _ _ _ path _; do
    case "$path" in ./ | ./usr/*) ;; *) fail "$path lies outside /usr" ;; esac
    [ "$owner" = root/root ] || fail "$path belongs to $owner"
done < <(dpkg-deb --contents "$deb")

dpkg-deb --extract "$deb" "$work/root"
changelog=$work/root/usr/share/doc/quillbox/changelog.gz
[ -f "$work/root/usr/share/doc/quillbox/copyright" ] || fail "no copyright file"
[ "$(zcat "$changelog" | dpkg-parsechangelog -l- -S Version)" = "$version" ] ||
    fail "the changelog's latest entry is not $version"
bash "$here/check_installed_tree.sh" "$work/root/usr" "$version" || failures=$((failures + 1))
if ! report=$(appstreamcli validate-tree --no-net "$work/root" 2>&1); then
    fail "appstreamcli validate-tree"
    echo "$report" >&2
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb") is sound: Depends: $depends"
