#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the real program under Xvfb as a user would: the first start in an empty directory,
# typing into the entry boxes, Ctrl+A and Ctrl+S, a second copy refused, Ctrl+X and Enter to
# leave; the ledger files are checked after each step.
#
#   end_to_end.sh MONEYSOCK [SCREEN_GRAB]
#
# Exits 77 (skipped) only when no X server can be started here.
set -uo pipefail

program=$1
grab=${2:-}
skip=77
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-e2e-XXXXXX")
xvfb_pid=
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$grab" ] && [ -n "${DISPLAY:-}" ]; then
        "$grab" "${TMPDIR:-/tmp}/moneysock-e2e-failure.png" >/dev/null 2>&1 &&
            echo "screen saved in ${TMPDIR:-/tmp}/moneysock-e2e-failure.png" >&2
    fi
    exit 1
}

# wait_for SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds.
wait_for() {
    local tries=$(($1 * 20))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "Xvfb or xdotool missing" >&2
    exit $skip
}
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 10 test -s "$work/display" || {
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit $skip
}
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_ACCESSIBILITY
ledger="$work/ledger"
mkdir "$ledger"

bytes() { od -An -c "$1" | tr -s ' '; }
# has FILE EXPECTED: the file holds exactly these bytes (printf notation).
has() { [ -f "$1" ] && [ "$(bytes "$1")" = "$(printf "$2" | od -An -c | tr -s ' ')" ]; }
windows_named() { xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | wc -l; }
one_window() { [ "$(windows_named)" -ge 1 ]; }
two_windows() { [ "$(windows_named)" -ge 2 ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# start: runs the program in the ledger directory; its pid goes to $started.
start() {
    (cd "$ledger" && exec "$program") >>"$work/program.log" 2>&1 &
    started=$!
    pids+=("$started")
}
# ended PID: the status of a program that must end within five seconds.
ended() {
    wait_for 5 gone "$1" || fail "the program did not end"
    wait "$1"
}

echo "first start in an empty directory"
start
first=$started
wait_for 10 one_window || fail "no main window appeared"
has "$ledger/Bank.dat" '0\r\n' || fail "first start: Bank.dat is $(bytes "$ledger/Bank.dat")"
has "$ledger/ViziRida.dat" '0\r\n0\r\n0\r\n0\r\n0\r\n' || fail "first start: ViziRida.dat"
window=$(xdotool search --onlyvisible --name '^Moneysock$' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null

echo "deposit: 3 dollars and 2 quarters, Ctrl+A from inside an entry box"
xdotool type --delay 20 3
xdotool key Tab Tab
xdotool type --delay 20 2
xdotool key ctrl+a
wait_for 5 has "$ledger/Bank.dat" '3.5\r\n' || fail "deposit: Bank.dat is $(bytes "$ledger/Bank.dat")"
has "$ledger/ViziRida.dat" '3\r\n0\r\n2\r\n0\r\n0\r\n' || fail "deposit: ViziRida.dat"

echo "withdrawal of the same coins with Ctrl+S"
xdotool key ctrl+s
wait_for 5 has "$ledger/Bank.dat" '0\r\n' || fail "withdrawal: Bank.dat is $(bytes "$ledger/Bank.dat")"
has "$ledger/ViziRida.dat" '0\r\n0\r\n0\r\n0\r\n0\r\n' || fail "withdrawal: ViziRida.dat"

echo "a second copy in the same directory is refused"
start
second=$started
wait_for 10 two_windows || fail "the second copy showed no message"
box=$(xdotool search --onlyvisible --name '^Moneysock$' | grep -vx "$window" | head -n1)
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
ended "$second"
[ $? -ne 0 ] || fail "the second copy ended with status 0"
gone "$first" && fail "the first copy ended too"
has "$ledger/Bank.dat" '0\r\n' || fail "the second copy changed Bank.dat"
[ "$(ls "$ledger")" = "$(printf 'Bank.dat\nViziRida.dat')" ] || fail "files left: $(ls "$ledger")"

echo "Ctrl+X in an entry box ends the program"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key ctrl+x
ended "$first"
[ $? -eq 0 ] || fail "Ctrl+X: status $?"

echo "Enter in an entry box clicks Exit and adds nothing"
start
third=$started
wait_for 10 one_window || fail "no main window at the third start"
window=$(xdotool search --onlyvisible --name '^Moneysock$' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool type --delay 20 5
xdotool key Return
ended "$third"
[ $? -eq 0 ] || fail "Enter: status $?"
has "$ledger/Bank.dat" '0\r\n' || fail "Enter changed Bank.dat"
has "$ledger/ViziRida.dat" '0\r\n0\r\n0\r\n0\r\n0\r\n' || fail "Enter changed ViziRida.dat"

echo "under German settings the files keep the period"
LC_ALL=de_DE.UTF-8 start
fourth=$started
wait_for 10 one_window || fail "no main window under German settings"
tr '\0' '\n' </proc/"$fourth"/environ | grep -qx 'LC_ALL=de_DE.UTF-8' || fail "LC_ALL not set"
window=$(xdotool search --onlyvisible --name '^Moneysock$' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Tab
xdotool type --delay 20 3
xdotool key ctrl+a
wait_for 5 has "$ledger/Bank.dat" '1.5\r\n' || fail "German deposit: Bank.dat is $(bytes "$ledger/Bank.dat")"
has "$ledger/ViziRida.dat" '0\r\n3\r\n0\r\n0\r\n0\r\n' || fail "German deposit: ViziRida.dat"
xdotool key ctrl+x
ended "$fourth"
[ $? -eq 0 ] || fail "German run: status $?"

echo "passed"
