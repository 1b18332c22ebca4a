#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root and checks what the desktop will read: every file in
# its standard place, the desktop entry and the AppStream metainfo accepted by their validators,
# the icon at each size with no more than the source's 16 colours, and a man page that troff
# renders without a warning.
#
#   install_check.sh BUILD_DIR
set -euo pipefail

build_dir=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in desktop-file-validate appstreamcli man file python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null
share=$root/usr/share
id=org.example.Moneysock

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$root/usr/bin/moneysock" ] || fail "no /usr/bin/moneysock"
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects $metainfo"

grep -qx 'Icon=moneysock' "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "the desktop entry has other categories"
grep -q '<icon type="stock">moneysock</icon>' "$metainfo" || fail "the metainfo names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"

for size in 32 64 96 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/moneysock.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size-pixel PNG"
    colours=$("$here/png_colours.py" "$icon")
    [ "$colours" -le 16 ] || fail "$icon has $colours colours: it was not scaled pixel for pixel"
done

page=$share/man/man1/moneysock.1.gz
[ -f "$page" ] || fail "no man page"
warnings=$(MANWIDTH=80 man --warnings -l -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the man page renders with warnings: $warnings"
for section in FILES KEYS 'EXIT STATUS'; do
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -qx "$section" || fail "the man page lacks $section"
done
echo "installed files check out"
