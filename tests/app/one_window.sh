#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One window per ledger, with two real starts in a desktop session: a private X server, a
# window manager and a private session bus. A start on a ledger that is open already brings
# the open window to the front, activated, and ends with status 0 without a word; a start on
# another ledger opens a window of its own; without a session bus the later start still
# refuses with its message, on the screen and on standard error.
#
#   one_window.sh MONEYSOCK
#
# Every step waits for a state it can see; the limits only turn a hang into a failure.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"

program=$1
limit=60
for tool in Xvfb xdotool xprop openbox dbus-daemon setsid; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-one-window-XXXXXX")
xvfb_pid=
wm_pid=
pids=()
cleanup() {
    stop_processes "${pids[@]}"
    stop_session_bus
    stop_processes "$wm_pid" "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

start_xvfb "$work" || fail "Xvfb did not start"
mkdir -p "$work/home" "$work/bus" "$work/coins" "$work/other"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
unset QT_ACCESSIBILITY WAYLAND_DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_true "$limit" wm_running || fail "openbox did not start"
start_session_bus "$work/bus" || fail "no session bus"

# start NAME DIRECTORY: starts the program on DIRECTORY; its pid goes to $started.
start() {
    "$program" "$2" >"$work/$1.out" 2>"$work/$1.log" &
    started=$!
    pids+=("$started")
}
window_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Moneysock$' 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_of "$1")" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# ends PID: the status of a program that must end now.
ends() {
    until_true "$limit" gone "$1" || fail "the program did not end"
    wait "$1"
}

echo "the first start opens the ledger"
start first "$work/coins"
first=$started
until_true "$limit" has_window "$first" || fail "the first start showed no window"
first_window=$(window_of "$first")

echo "a start on another ledger opens its own window, which becomes the active one"
start other "$work/other"
other=$started
until_true "$limit" has_window "$other" || fail "the start on another ledger showed no window"
other_window=$(window_of "$other")
[ "$other_window" != "$first_window" ] || fail "both ledgers share a window"
until_true "$limit" active_is "$other_window" || fail "the other ledger's window is not active"

echo "a second start on the first ledger brings its window to the front and ends with 0"
start again "$work/coins/."
again=$started
ends "$again"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
[ ! -s "$work/again.out" ] && [ ! -s "$work/again.log" ] ||
    fail "the second start said: $(cat "$work/again.out" "$work/again.log")"
until_true "$limit" active_is "$first_window" ||
    fail "the active window is $(xdotool getactivewindow), not the first ledger's $first_window"
gone "$first" && fail "the first start ended"
gone "$other" && fail "the other ledger's start ended"
[ "$(xdotool search --onlyvisible --name '^Moneysock$' | wc -l)" -eq 2 ] ||
    fail "not two windows: $(xdotool search --onlyvisible --name '^Moneysock$' | tr '\n' ' ')"

echo "without a session bus a second start refuses, on the screen and on standard error"
nobus=$work/no-bus-here
DBUS_SESSION_BUS_ADDRESS=unix:path=$nobus start refused "$work/coins"
refused=$started
until_true "$limit" has_window "$refused" || fail "the refused start showed no message"
box=$(window_of "$refused")
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key --window "$box" Return
ends "$refused"
status=$?
[ "$status" -eq 1 ] || fail "the refused start ended with status $status"
grep -qx "moneysock: Ledger already open: the ledger in $work/coins is already open in another copy of Moneysock" \
    "$work/refused.log" || fail "standard error of the refused start: $(cat "$work/refused.log")"
gone "$first" && fail "the first start ended"
echo "one window per ledger"
