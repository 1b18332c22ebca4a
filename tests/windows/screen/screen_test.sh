#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main window as the X server shows it, under a dark desktop theme (GTK's Adwaita dark
# through Qt's GTK platform theme, where that is installed; Qt's own palette otherwise) and at
# a font DPI of 96 and of 144 with Qt's own scaling off: the window is as large as its twips at
# that DPI, and its View menu, opened from the keyboard, is drawn in the form's grey with its
# black entries and the navy mark on the chosen one. check_screen.py reads the screen's pixels.
#
#   screen_test.sh MONEYSOCK SCREEN_GRAB CHECK_SCREEN_PY
#
# Exits 77 (skipped) only when no X server can be started here, unless CI=true.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/script_helpers.sh"

program=$(realpath "$1")
grab=$(realpath "$2")
checker=$(realpath "$3")
begin_test screen
xvfb_pid=
program_pid=
cleanup() {
    stop_processes "$program_pid" "$xvfb_pid"
    stop_session_bus
    rm -rf "$work"
}
trap cleanup EXIT

start_display 1200x1100x24 Xvfb
start_session_bus "$work" || exit 1
export QT_QPA_PLATFORM=xcb HOME="$work" XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_ENABLE_HIGHDPI_SCALING=0
mkdir "$work/ledger"
printf '12.34\r\n' >"$work/ledger/Bank.dat"
printf '10\r\n4\r\n0\r\n5\r\n20\r\n' >"$work/ledger/ViziRida.dat"

# shown DPI PICTURE: the checker's verdict on the screen as it is now.
shown() {
    "$grab" "$work/$2.ppm" 2>/dev/null &&
        /usr/bin/python3 "$checker" "$1" "$2" "$work/$2.ppm" $geometry >"$work/verdict" 2>&1
}

failed=0
for dpi in 96 144; do
    QT_FONT_DPI=$dpi "$program" "$work/ledger" >"$work/program.log" 2>&1 &
    program_pid=$!
    window=
    find_window() {
        window=$(xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | head -n1)
        [ -n "$window" ]
    }
    until_true 60 find_window || {
        echo "$dpi DPI: the main window did not appear" >&2
        cat "$work/program.log" >&2
        exit 1
    }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    geometry="$X $Y $WIDTH $HEIGHT"
    # The window drawn, then its View menu opened as a hand does: Alt held while V is pressed.
    if ! until_true 30 shown "$dpi" closed; then
        echo "$dpi DPI, menu closed: $(cat "$work/verdict")" >&2
        failed=1
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool keydown alt key v keyup alt
    if ! until_true 30 shown "$dpi" open; then
        echo "$dpi DPI, View menu open: $(cat "$work/verdict")" >&2
        failed=1
    fi
    stop_processes "$program_pid"
    program_pid=
done
[ $failed -eq 0 ] && echo "the main window and its View menu look right at 96 and 144 DPI"
exit $failed
