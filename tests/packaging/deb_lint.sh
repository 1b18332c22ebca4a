#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package into a scratch directory and has lintian judge it, as a
# distribution's reviewer would: no error and no warning (the remarks of lower levels are
# shown). Changes nothing on the machine.
#
#   deb_lint.sh BUILD_DIR
set -euo pipefail

build_dir=$1
for tool in cpack lintian dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && timeout 180 cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
deb=$(ls "$work"/package/moneysock_*.deb)
echo "lintian $(basename "$deb")"
# lintian says so on standard error when run as root, as CI runs; that is no remark on the package.
status=0
timeout 180 lintian --fail-on error,warning --display-info --pedantic "$deb" 2>"$work/lintian.err" ||
    status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.err" >&2 || true
[ "$status" -eq 0 ] || { echo "FAIL: lintian found errors or warnings (status $status)" >&2; exit 1; }
echo "lintian finds no error and no warning"
