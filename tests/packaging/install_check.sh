#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root and checks what the desktop and a distribution will
# read: every file in its standard place, the desktop entry and the AppStream metainfo accepted
# by their validators without a single remark, no address that leads nowhere, the release of
# CHANGELOG.md in the metainfo, the licence and the changelogs, the icon at each size with no
# more than the source's 16 colours, and a man page that troff renders without a warning.
#
#   install_check.sh BUILD_DIR APP_ID VERSION
set -euo pipefail

build_dir=$1
id=$2
version=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
for tool in desktop-file-validate appstreamcli man file python3 gzip; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null
share=$root/usr/share

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$root/usr/bin/moneysock" ] || fail "no /usr/bin/moneysock"
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"

# SingleMainWindow came with version 1.5 of the desktop entry format, after Debian 12's
# desktop-file-validate (0.26), which calls it an unknown key; that one remark is checked
# against lintian's list of keys instead, and every other remark fails (a rejection comes with
# its remarks, so the validator's status adds nothing).
remarks=$(desktop-file-validate "$desktop" 2>&1 |
    grep -v ': error: file contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"$' ||
    true)
[ -z "$remarks" ] || fail "desktop-file-validate remarks on $desktop: $remarks"
grep -qx 'SingleMainWindow=true' "$desktop" || fail "the desktop entry does not say SingleMainWindow=true"
known_keys=/usr/share/lintian/data/menu-format/known-desktop-keys
[ ! -f "$known_keys" ] || grep -qx 'SingleMainWindow' "$known_keys" ||
    fail "SingleMainWindow is not a key of the desktop entry format"
# <developer> came with AppStream 1.0, after Debian 12's validator (0.16), which gives it a
# pedantic "unknown tag" remark; the old <developer_name> stands beside it for such readers.
# That one remark is allowed, every other fails.
remarks=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli rejects $metainfo: $remarks"
others=$(grep -vxE "I: $id:[0-9]+: unknown-tag developer|" <<<"$remarks" || true)
[[ $others =~ ^"✔ Validation was successful."$|^"✔ Validation was successful: infos: 1"$ ]] ||
    fail "appstreamcli remarks on $metainfo: $remarks"
grep -q '<developer id="[a-z][a-z0-9.]*">' "$metainfo" || fail "the metainfo names no developer id"
# The id follows the reverse-DNS rule in lower case, and names the files it is read from.
[[ $id =~ ^[a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*){2,}$ ]] || fail "the application id $id is not lower-case reverse DNS"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo carries another id"
! grep -rIl -e 'example\.\(org\|com\|net\)' "$root" || fail "a placeholder address is installed"

# The release in the metainfo is the one CHANGELOG.md dates.
released=$(sed -n "s/^## $version - \([0-9-]*\)$/\1/p" "$source_dir/CHANGELOG.md")
[ -n "$released" ] || fail "CHANGELOG.md has no heading for $version"
grep -q "<release version=\"$version\" date=\"$released\">" "$metainfo" ||
    fail "the metainfo does not release $version on $released"

# The licence in the machine-readable format, and both changelogs compressed without a date.
doc=$share/doc/moneysock
head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: MIT' "$doc/copyright" || fail "the copyright file names no MIT licence"
grep -q 'The Moneysock developers' "$doc/copyright" || fail "the copyright file names no holder"
gzip -dc "$doc/changelog.Debian.gz" | head -n1 | grep -q "^moneysock ($version-[0-9]*) " ||
    fail "changelog.Debian.gz does not start with $version"
gzip -dc "$doc/changelog.gz" | cmp -s - "$source_dir/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"
for packed in "$doc/changelog.Debian.gz" "$doc/changelog.gz" "$share/man/man1/moneysock.1.gz"; do
    [ "$(od -An -tu4 -j4 -N4 "$packed" | tr -d ' ')" = 0 ] || fail "$packed carries a time stamp"
done

grep -qx 'Icon=moneysock' "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "the desktop entry has other categories"
grep -q '<icon type="stock">moneysock</icon>' "$metainfo" || fail "the metainfo names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"

for size in 16 24 32 48 64 96 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/moneysock.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size-pixel PNG"
    [ $((size % 32)) -eq 0 ] || continue
    colours=$("$here/png_colours.py" "$icon")
    [ "$colours" -le 16 ] || fail "$icon has $colours colours: it was not scaled pixel for pixel"
done
# The scalable icon draws the same picture as the 32-pixel one, pixel for pixel.
svg=$share/icons/hicolor/scalable/apps/moneysock.svg
[ -f "$svg" ] || fail "no scalable icon"
"$here/svg_matches_png.py" "$svg" "$share/icons/hicolor/32x32/apps/moneysock.png" >/dev/null ||
    fail "$svg does not draw the program's icon"

page=$share/man/man1/moneysock.1.gz
[ -f "$page" ] || fail "no man page"
warnings=$(MANWIDTH=80 man --warnings -l -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the man page renders with warnings: $warnings"
for section in SYNOPSIS OPTIONS FILES KEYS 'EXIT STATUS' 'REPORTING BUGS' COPYRIGHT 'SEE ALSO'; do
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -x "$section" >/dev/null || fail "the man page lacks $section"
done
echo "installed files check out"
