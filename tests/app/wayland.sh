#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on Wayland, natively: a weston compositor with a seat (its X11 backend on a
# private Xvfb, whose keyboard becomes the seat's), and the program started with
# WAYLAND_DISPLAY alone, as a Wayland session starts it. The compositor's own record of the
# requests it received shows the window with the application id as its app_id; then a deposit
# typed on the seat's keyboard reaches the ledger files. A compositor without any seat (the
# headless backend) would make Qt 6.4's Wayland client crash at the first focused entry box:
# the start says so in one line instead, ends with status 1 and creates nothing.
#
#   wayland.sh MONEYSOCK APP_ID
#
# Every step waits for a state it can see; the limits only turn a hang into a failure.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"

program=$1
id=$2
limit=60
for tool in Xvfb xdotool weston; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] ||
    { echo "SKIP: Qt's Wayland plugin (qt6-wayland) is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-wayland-XXXXXX")
xvfb_pid=
weston_pid=
headless_pid=
program_pid=
cleanup() {
    stop_processes "$program_pid" "$weston_pid" "$headless_pid" "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/program.log" ] && cat "$work/program.log" >&2
    [ -s "$work/weston.log" ] && grep -v '^\[[0-9.]*\] ' "$work/weston.log" | tail -20 >&2
    exit 1
}

start_xvfb "$work" 1024x768x24 || fail "Xvfb did not start"
mkdir -m 0700 "$work/runtime"
mkdir "$work/ledger" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
# WAYLAND_DEBUG=server: weston writes every request its clients make to its standard error.
WAYLAND_DEBUG=server weston --backend=x11-backend.so --shell=kiosk-shell.so --no-config \
    --use-pixman --socket=moneysock-test --width=800 --height=600 >"$work/weston.log" 2>&1 &
weston_pid=$!
until_true "$limit" test -S "$XDG_RUNTIME_DIR/moneysock-test" || fail "weston did not start"

(cd "$work/ledger" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=moneysock-test \
    LANG=C.UTF-8 "$program") >"$work/program.log" 2>&1 &
program_pid=$!

# toplevel_with_app_id: the number of the xdg_toplevel whose app_id is the application id.
toplevel_with_app_id() {
    sed -n "s/.*xdg_toplevel@\([0-9]*\)\.set_app_id(\"$id\").*/\1/p" "$work/weston.log" | head -n1
}
titled_moneysock() { grep -q "xdg_toplevel@$1\.set_title(\"Moneysock\")" "$work/weston.log"; }
has_app_id() { [ -n "$(toplevel_with_app_id)" ]; }
until_true "$limit" has_app_id || fail "no window with the app_id $id reached the compositor"
toplevel=$(toplevel_with_app_id)
titled_moneysock "$toplevel" || fail "the window with the app_id $id is not titled Moneysock"
keyboard_entered() { grep -q 'wl_keyboard@[0-9]*\.enter(' "$work/weston.log"; }
until_true "$limit" keyboard_entered || fail "the window never got the seat's keyboard focus"

bytes_are() { [ "$(od -An -c "$1" 2>/dev/null)" = "$(printf "$2" | od -An -c)" ]; }
deposited() { bytes_are "$work/ledger/Bank.dat" '3\r\n' && bytes_are "$work/ledger/ViziRida.dat" '3\r\n0\r\n0\r\n0\r\n0\r\n'; }
# The X server's keyboard is the compositor's seat: the keys go to the window that has the
# seat's focus, the dollars box of the main window.
xdotool mousemove 400 300
xdotool type --delay 30 3
xdotool key ctrl+a
until_true "$limit" deposited || fail "the deposit typed on the seat did not reach the ledger"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
echo "the program runs natively under Wayland as $id and takes a deposit"

weston --backend=headless-backend.so --shell=kiosk-shell.so --no-config \
    --socket=moneysock-seatless >"$work/headless.log" 2>&1 &
headless_pid=$!
until_true "$limit" test -S "$XDG_RUNTIME_DIR/moneysock-seatless" || fail "headless weston did not start"
mkdir "$work/seatless"
(cd "$work/seatless" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=moneysock-seatless \
    LANG=C.UTF-8 timeout "$limit" "$program") >"$work/seatless.out" 2>"$work/seatless.err"
status=$?
[ "$status" -eq 1 ] || fail "on a compositor without a seat the start ended with status $status"
[ "$(cat "$work/seatless.err")" = "moneysock: cannot open a display: the Wayland compositor offers no seat (no keyboard and no pointer)" ] ||
    fail "on a compositor without a seat the start said: $(cat "$work/seatless.err")"
[ -z "$(ls -A "$work/seatless")" ] || fail "the seatless start created $(ls -A "$work/seatless")"
echo "on a compositor without a seat the start says so and creates nothing"
