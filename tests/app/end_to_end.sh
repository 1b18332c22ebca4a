#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the real program under Xvfb as a user would: the first start in an empty directory,
# typing into the entry boxes, Ctrl+A and Ctrl+S, a second copy refused, Ctrl+X and Enter to
# leave, a start with a DIRECTORY; the ledger files are checked after each step.
#
#   end_to_end.sh MONEYSOCK [SCREEN_GRAB]
#
# Every step waits for a state it can see (a window shown, the keyboard focus on it, the bytes
# of a file, a process gone), never for a stretch of time; the limits only turn a hang into a
# failure, and are wide because a loaded machine or a sanitizer build can be slow.
# Exits 77 (skipped) only when no X server can be started here.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"

program=$1
grab=${2:-}
skip=77
limit=60  # seconds; see above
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
    [ -f "$work/program.log" ] && cat "$work/program.log" >&2
    if [ -n "$grab" ] && [ -n "${DISPLAY:-}" ]; then
        local picture
        picture=${TMPDIR:-/tmp}/moneysock-e2e-failure-$$.png
        "$grab" "$picture" >/dev/null 2>&1 && echo "screen saved in $picture" >&2
    fi
    exit 1
}

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "Xvfb or xdotool missing" >&2
    exit $skip
}
start_xvfb "$work" || exit $skip
export QT_QPA_PLATFORM=xcb
unset QT_ACCESSIBILITY
ledger="$work/ledger"
mkdir "$ledger"

bytes() { od -An -c "$1" | tr -s ' '; }
# has FILE EXPECTED: the file holds exactly these bytes (printf notation).
has() { [ -f "$1" ] && [ "$(bytes "$1")" = "$(printf "$2" | od -An -c | tr -s ' ')" ]; }
# holds DIR BALANCE TALLIES: both ledger files of DIR hold exactly these bytes.
holds() { has "$1/Bank.dat" "$2" && has "$1/ViziRida.dat" "$3"; }
# settles DIR BALANCE TALLIES WHAT: waits until a change has reached both files. A deposit
# renames one file after the other, so the new balance alone says nothing about the tallies.
settles() {
    until_true "$limit" holds "$1" "$2" "$3" ||
        fail "$4: Bank.dat is $(bytes "$1/Bank.dat"), ViziRida.dat is $(bytes "$1/ViziRida.dat")"
}
# unchanged DIR BALANCE TALLIES WHAT: both files still hold these bytes.
unchanged() {
    holds "$1" "$2" "$3" ||
        fail "$4: Bank.dat is $(bytes "$1/Bank.dat"), ViziRida.dat is $(bytes "$1/ViziRida.dat")"
}
windows_named() { xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | wc -l; }
one_window() { [ "$(windows_named)" -ge 1 ]; }
two_windows() { [ "$(windows_named)" -ge 2 ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# focused_on WINDOW: asks for the keyboard focus on WINDOW; true once the X server gives it.
focused_on() {
    xdotool windowfocus "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
focus() { until_true "$limit" focused_on "$1" || fail "window $1 did not get the keyboard focus"; }
main_window() { xdotool search --onlyvisible --name '^Moneysock$' | head -n1; }

# start [ARGUMENTS...]: runs the program in the ledger directory; its pid goes to $started.
start() {
    (cd "$ledger" && exec "$program" "$@") >>"$work/program.log" 2>&1 &
    started=$!
    pids+=("$started")
}
# ended PID: the status of a program that must end now.
ended() {
    until_true "$limit" gone "$1" || fail "the program did not end"
    wait "$1"
}

echo "first start in an empty directory"
start
first=$started
until_true "$limit" one_window || fail "no main window appeared"
unchanged "$ledger" '0\r\n' '0\r\n0\r\n0\r\n0\r\n0\r\n' "first start"
window=$(main_window)
focus "$window"

echo "deposit: 3 dollars and 2 quarters, Ctrl+A from inside an entry box"
xdotool type --delay 20 3
xdotool key Tab Tab
xdotool type --delay 20 2
xdotool key ctrl+a
settles "$ledger" '3.5\r\n' '3\r\n0\r\n2\r\n0\r\n0\r\n' "deposit"

echo "withdrawal of the same coins with Ctrl+S"
xdotool key ctrl+s
settles "$ledger" '0\r\n' '0\r\n0\r\n0\r\n0\r\n0\r\n' "withdrawal"

echo "a second copy in the same directory is refused"
start
second=$started
until_true "$limit" two_windows || fail "the second copy showed no message"
box=$(xdotool search --onlyvisible --name '^Moneysock$' | grep -vx "$window" | head -n1)
focus "$box"
xdotool key Return
ended "$second"
[ $? -ne 0 ] || fail "the second copy ended with status 0"
gone "$first" && fail "the first copy ended too"
unchanged "$ledger" '0\r\n' '0\r\n0\r\n0\r\n0\r\n0\r\n' "after the second copy"
[ "$(ls "$ledger")" = "$(printf 'Bank.dat\nHistory.csv\nViziRida.dat')" ] ||
    fail "files left: $(ls "$ledger")"
# The history: one row for each booking behind the Opening, each stamped with the local time.
history=$(cut -d, -f2- "$ledger/History.csv")
[ "$history" = "$(printf 'Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r
Opening,0,0,0,0,0,0,0\r\nDeposit,3,0,2,0,0,3.5,3.5\r\nWithdrawal,-3,0,-2,0,0,-3.5,0\r')" ] ||
    fail "the history holds: $history"
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2},Deposit,' \
    "$ledger/History.csv" || fail "the deposit's time: $(cat "$ledger/History.csv")"
grep -qx "moneysock: Ledger already open: the ledger in $ledger is already open in another copy of Moneysock" \
    "$work/program.log" || fail "the second copy's message is not on standard error"

echo "Ctrl+X in an entry box ends the program"
focus "$window"
xdotool key ctrl+x
ended "$first" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "Ctrl+X: status $status"

echo "Enter in an entry box clicks Exit and adds nothing"
start
third=$started
until_true "$limit" one_window || fail "no main window at the third start"
window=$(main_window)
focus "$window"
xdotool type --delay 20 5
xdotool key Return
ended "$third" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "Enter: status $status"
unchanged "$ledger" '0\r\n' '0\r\n0\r\n0\r\n0\r\n0\r\n' "after Enter"

echo "under German settings the files keep the period"
# With the C library's German locale in place the program's process really has a comma locale,
# so a number written through the process locale would show here.
[ -n "$(locale -a | grep -ix 'de_DE.utf8')" ] || fail "the C library has no de_DE.UTF-8 locale (locales-all)"
LC_ALL=de_DE.UTF-8 start
fourth=$started
until_true "$limit" one_window || fail "no main window under German settings"
tr '\0' '\n' </proc/"$fourth"/environ | grep -qx 'LC_ALL=de_DE.UTF-8' || fail "LC_ALL not set"
window=$(main_window)
focus "$window"
xdotool key Tab
xdotool type --delay 20 3
xdotool key ctrl+a
settles "$ledger" '1.5\r\n' '0\r\n3\r\n0\r\n0\r\n0\r\n' "German deposit"
xdotool key ctrl+x
ended "$fourth" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "German run: status $status"

echo "a DIRECTORY on the command line holds the ledger instead of the current directory"
other="$work/other"
mkdir "$other"
start "$other"
fifth=$started
until_true "$limit" one_window || fail "no main window at the start with a DIRECTORY"
unchanged "$other" '0\r\n' '0\r\n0\r\n0\r\n0\r\n0\r\n' "first start in DIRECTORY"
focus "$(main_window)"
xdotool type --delay 20 2
xdotool key ctrl+a
settles "$other" '2\r\n' '2\r\n0\r\n0\r\n0\r\n0\r\n' "deposit in DIRECTORY"
unchanged "$ledger" '1.5\r\n' '0\r\n3\r\n0\r\n0\r\n0\r\n' "the current directory beside DIRECTORY"
xdotool key ctrl+x
ended "$fifth" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "DIRECTORY run: status $status"

echo "passed"
