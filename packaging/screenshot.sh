#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's pictures of the main window with its View menu open: under Qt's own
# palette and under a dark desktop theme (GTK's Adwaita dark through Qt's GTK platform theme),
# each at scale 1 and 2, every one on a private Xvfb with a sample ledger in a scratch
# directory. The menu is a window of its own, so a picture is the screen cut to the main
# window's rectangle (ImageMagick). Then the History window, opened from the View menu on a
# sample history, under both palettes.
#
#   packaging/screenshot.sh BUILD_DIR OUT_DIR
#   e.g. from the source tree: packaging/screenshot.sh build/release docs
#
# writes OUT_DIR/main-window.png, main-window-2x.png, main-window-dark.png,
# main-window-dark-2x.png, history-window.png and history-window-dark.png. BUILD_DIR is a build with the tests (they build the screen grabber);
# both paths may be relative to the current directory.
set -euo pipefail

[ $# -eq 2 ] || { sed -n '3,14p' "$0" >&2; exit 2; }
build_dir=$(cd "$1" && pwd) || { echo "no build directory $1" >&2; exit 1; }
out_dir=$(cd "$2" && pwd) || { echo "no directory $2" >&2; exit 1; }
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
Xvfb -displayfd 3 -screen 0 1800x1600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb
mkdir "$work/ledger"
printf '1234.8\r\n' >"$work/ledger/Bank.dat"
printf '1013\r\n404\r\n802\r\n505\r\n270\r\n' >"$work/ledger/ViziRida.dat"

# shot NAME SCALE [VARIABLE=VALUE...]: one picture of the main window.
shot() {
    local name=$1 scale=$2
    shift 2
    env QT_SCALE_FACTOR="$scale" "$@" "$program" "$work/ledger" >/dev/null 2>&1 &
    program_pid=$!
    local window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
    sleep 0.5  # the first frames
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key alt+v
    sleep 0.5
    "$grab" "$work/screen.png"
    local x y width height
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
    width=$(xwininfo -id "$window" | awk '/Width:/ {print $NF}')
    height=$(xwininfo -id "$window" | awk '/Height:/ {print $NF}')
    convert "$work/screen.png" -crop "${width}x${height}+${x}+${y}" +repage "$out_dir/$name.png"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "saved $out_dir/$name.png"
}

dark=(QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark)
shot main-window 1
shot main-window-2x 2
shot main-window-dark 1 "${dark[@]}"
shot main-window-dark-2x 2 "${dark[@]}"

# The History window on a month of bookings, opened as a user does: Alt+V, then H.
{
    printf '%s\r\n' 'Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance' \
        '2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,0' \
        '2026-12-03T18:12:40+01:00,Deposit,2,1,4,3,2,3.9,3.9' \
        '2026-12-07T08:45:02+01:00,Deposit,5,0,8,10,4,8.2,12.1' \
        '2026-12-11T19:30:15+01:00,Deposit,3,2,6,5,0,6,18.1' \
        '2026-12-14T12:02:51+01:00,Withdrawal,-4,0,-2,0,0,-4.5,13.6' \
        '2026-12-18T17:20:09+01:00,Deposit,6,1,4,7,6,8.5,22.1' \
        '2026-12-20T10:00:00+01:00,Deposit,1,0,8,2,1,3.25,25.35' \
        '2026-12-23T16:41:33+01:00,Withdrawal,-10,0,0,0,0,-10,15.35' \
        '2026-12-25T14:03:07+01:00,Deposit,4,2,12,10,9,9.45,24.8'
} >"$work/ledger/History.csv"

history_shot() {
    local name=$1
    shift
    env "$@" "$program" "$work/ledger" >/dev/null 2>&1 &
    program_pid=$!
    local main= window=
    for _ in $(seq 200); do
        main=$(xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | head -n1) || true
        [ -n "$main" ] && break
        sleep 0.05
    done
    [ -n "$main" ] || { echo "the main window did not appear" >&2; exit 1; }
    sleep 0.5
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool keydown alt key v keyup alt
    sleep 0.5
    xdotool key h
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^History$' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "the History window did not appear" >&2; exit 1; }
    sleep 1  # the chart module and the first frames
    "$grab" "$out_dir/$name.png" "$window"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "saved $out_dir/$name.png"
}

history_shot history-window LC_ALL=en_US.UTF-8
history_shot history-window-dark LC_ALL=en_US.UTF-8 "${dark[@]}"
