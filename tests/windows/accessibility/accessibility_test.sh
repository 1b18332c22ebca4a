#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a screen reader meets it: a private X server, a private session bus with the
# accessibility bus on it, the program with Qt's AT-SPI bridge on, and check_tree.py reading
# and driving it through pyatspi.
#
#   accessibility_test.sh MONEYSOCK CHECK_TREE_PY [SCREEN_GRAB]
#
# Exits 77 (skipped) only when no X server can be started here.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/script_helpers.sh"

program=$(realpath "$1")
checker=$(realpath "$2")
# The screen grab tool, with which the checker reads the History window's pixels.
if [ $# -ge 3 ]; then
    MONEYSOCK_SCREEN_GRAB=$(realpath "$3")
    export MONEYSOCK_SCREEN_GRAB
fi
skip=77
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-a11y-XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

command -v Xvfb >/dev/null || {
    echo "Xvfb missing" >&2
    exit $skip
}
# Its own X server: the accessibility bus leaves its address on the root window, and a client
# reads that first, so a shared server could lead to another test's bus.
start_xvfb "$work" || exit $skip
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 HOME="$work" XDG_RUNTIME_DIR="$work"
mkdir "$work/ledger"
printf '12.34\r\n' >"$work/ledger/Bank.dat"
printf '10\r\n4\r\n0\r\n5\r\n20\r\n' >"$work/ledger/ViziRida.dat"
printf '%s\r\n' 'Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance' \
    '2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,0' \
    '2026-12-20T10:00:00+01:00,Deposit,12,4,20,10,2,20,20' \
    '2026-12-25T14:03:07+01:00,Withdrawal,-3,0,-5,0,-2.5,-4.35,15.65' >"$work/ledger/History.csv"

# Inside the private bus: the program in the background, the checker in front.
dbus-run-session -- bash -c '
    cd "$1/ledger" && LC_ALL=en_US.UTF-8 "$2" >"$1/program.log" 2>&1 &
    program_pid=$!
    /usr/bin/python3 "$3"
    status=$?
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    exit $status
' run "$work" "$program" "$checker" 2>"$work/bus.log"
status=$?
if [ $status -ne 0 ]; then
    echo "--- program output" >&2
    cat "$work/program.log" >&2
    grep -v 'fd limit' "$work/bus.log" >&2
fi
exit $status
