#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the screenshot of the main window that the README shows:
# the program from a build, a sample ledger in a scratch directory, a private Xvfb, Qt scaled
# by SCALE (default 2, a high-density screen), the window saved as PNG.
#
#   packaging/screenshot.sh BUILD_DIR OUT.png [SCALE]
#   e.g. from the source tree: packaging/screenshot.sh build/release docs/main-window-2x.png 2
#
# BUILD_DIR is a build with the tests (they build the screen grabber); both paths may be
# relative to the current directory.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '3,11p' "$0" >&2; exit 2; }
build_dir=$(cd "$1" && pwd) || { echo "no build directory $1" >&2; exit 1; }
out_dir=$(cd "$(dirname "$2")" && pwd) || { echo "no directory for $2" >&2; exit 1; }
out=$out_dir/$(basename "$2")
scale=${3:-2}
program=$build_dir/app/moneysock
grab=$build_dir/tests/app/moneysock_screen_grab
[ -x "$program" ] && [ -x "$grab" ] || { echo "build $1 with its tests first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
program_pid=
# Stops what this script started, whatever made it end: a failing kill must not keep the
# next one from running.
cleanup() {
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1800x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale

mkdir "$work/ledger"
printf '16.19\r\n' >"$work/ledger/Bank.dat"
printf '13\r\n4\r\n2\r\n5\r\n27\r\n' >"$work/ledger/ViziRida.dat"
"$program" "$work/ledger" >/dev/null 2>&1 &
program_pid=$!

window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
sleep 0.5  # the first frames
"$grab" "$out" "$window"
echo "saved $out"
