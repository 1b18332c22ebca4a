#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice from the same build and compares the bytes, as a
# distribution's reproducibility check does: every member dated by CHANGELOG.md's release
# date, the files in sorted order, the shipped binaries stripped as dh_strip strips them
# (no .comment, no .note), and no path of the build or source tree in any member.
#
#   deb_reproducible.sh BUILD_DIR SOURCE_DIR RELEASE_DATE
set -euo pipefail

build_dir=$1 source_dir=$2 release_date=$3
for tool in cpack dpkg-deb dpkg-shlibdeps readelf file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for build in 1 2; do
    (cd "$build_dir" && env -u SOURCE_DATE_EPOCH timeout 180 cpack -G DEB -B "$work/$build" \
        >"$work/cpack-$build.log" 2>&1) || { cat "$work/cpack-$build.log" >&2; fail "cpack failed"; }
done
first=$(ls "$work"/1/moneysock_*.deb)
second=$(ls "$work"/2/moneysock_*.deb)
cmp "$first" "$second" || fail "two builds of the same tree differ"

epoch=$(date -u -d "$release_date 00:00:00" +%s)
ar_times=$(TZ=UTC ar tv "$first" | awk '{print $4, $5, $6, $7}' | sort -u)
[ "$ar_times" = "$(TZ=UTC date -d "@$epoch" '+%b %e %H:%M %Y' | tr -s ' ')" ] ||
    fail "the package's parts are dated $ar_times"
for part in --ctrl-tarfile --fsys-tarfile; do
    members=$(dpkg-deb "$part" "$first" | TZ=UTC tar -t --full-time -v | awk '{print $4, $5, $6}')
    times=$(awk '{print $1, $2}' <<<"$members" | sort -u)
    [ "$times" = "$(TZ=UTC date -d "@$epoch" '+%F %T')" ] || fail "$part member times: $times"
done
# The files in sorted order (CPack writes the two control members in an order of its own,
# the same in every build).
names=$(dpkg-deb --fsys-tarfile "$first" | tar -t)
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the files are not in sorted order"

dpkg-deb -x "$first" "$work/root"
while IFS= read -r -d '' member; do
    file -b "$member" | grep -q '^ELF' || continue
    sections=$(readelf -S -W "$member" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p' | grep -xE '\.comment|\.note|\.symtab' || true)
    [ -z "$sections" ] || fail "${member#"$work/root"} keeps $(tr '\n' ' ' <<<"$sections")"
done < <(find "$work/root" -type f -print0)
for tree in "$(realpath "$build_dir")" "$(realpath "$source_dir")"; do
    found=$(grep -rlF "$tree" "$work/root" || true)
    [ -z "$found" ] || fail "the path $tree is inside: $found"
done
echo "$(basename "$first"): the same bytes twice, dated $release_date, no build path inside"
