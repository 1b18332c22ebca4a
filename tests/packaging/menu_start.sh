#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the installed program as a desktop launcher does: the Exec line of the installed
# desktop entry, found on PATH, run in the home directory with a session's environment and a
# private X server and a private session bus. The ledger must land in the user's data directory, made with mode 0700,
# and nothing else in the home directory. Everything lives in one temporary directory.
#
#   menu_start.sh BUILD_DIR APP_ID
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"

build_dir=$1
id=$2
for tool in Xvfb xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-menu-XXXXXX")
xvfb_pid=
program_pid=
cleanup() {
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    stop_session_bus
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && cat "$work/program.log" >&2
    exit 1
}

root=$work/root
DESTDIR=$root timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null
entry=$root/usr/share/applications/$id.desktop
[ -f "$entry" ] || fail "no installed desktop entry $id.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
# A launcher splits the line into words and drops the field codes for files and URLs it would
# fill in; this entry takes none.
read -ra command <<<"$exec_line"
for word in "${command[@]}"; do
    [[ $word != %* ]] || fail "the Exec line asks for $word, which Moneysock does not take"
done
echo "Exec=$exec_line"

start_xvfb "$work" || fail "Xvfb did not start"
# The program gets the display through the launcher's environment only.
display=$DISPLAY
unset DISPLAY

window_shown() {
    [ -n "$(DISPLAY=$display xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null)" ]
}
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
mode_of() { stat -c %a "$1"; }
bytes_are() { [ "$(od -An -c "$1")" = "$(printf "$2" | od -An -c)" ]; }

# launch NAME XDG_DATA_HOME LEDGER_RELATIVE_TO_CASE EXPECTED_HOME_LISTING
# XDG_DATA_HOME "-" leaves it unset. The listing is `find -mindepth 1` of the home directory.
# Each launch has a session bus of its own, as each login has: without one, libdbus would
# start a bus itself (through dbus-launch, where dbus-x11 is installed) and keep its address in
# the home directory.
launches=0
launch() {
    local name=$1 data_home=$2 ledger=$work/$1/$3 expected_home=$4
    local home=$work/$name/home bus=$work/bus-$((launches += 1))
    echo "$name"
    mkdir -p "$home" "$work/$name/runtime" "$bus"
    chmod 0700 "$work/$name/runtime"
    start_session_bus "$bus" || fail "$name: no session bus"
    local environment=(HOME="$home" PATH="$root/usr/bin:$PATH" DISPLAY="$display"
        XDG_RUNTIME_DIR="$work/$name/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    [ "$data_home" = - ] || environment+=(XDG_DATA_HOME="$work/$name/$data_home")
    (cd "$home" && exec env -i "${environment[@]}" "${command[@]}") >"$work/program.log" 2>&1 &
    program_pid=$!
    until_true 60 window_shown || fail "$name: the main window did not appear"
    program_ended && fail "$name: the program ended"
    [ -d "$ledger" ] || fail "$name: no ledger directory $ledger"
    [ "$(mode_of "$ledger")" = 700 ] || fail "$name: $ledger has mode $(mode_of "$ledger")"
    bytes_are "$ledger/Bank.dat" '0\r\n' || fail "$name: no new Bank.dat in $ledger"
    bytes_are "$ledger/ViziRida.dat" '0\r\n0\r\n0\r\n0\r\n0\r\n' || fail "$name: no new ViziRida.dat"
    local listing
    listing=$(cd "$home" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$listing" = "$expected_home" ] || fail "$name: the home directory holds: $listing"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    stop_session_bus
}

launch "XDG_DATA_HOME set" data data/moneysock ""
launch "XDG_DATA_HOME unset" - home/.local/share/moneysock \
    "./.local ./.local/share ./.local/share/moneysock ./.local/share/moneysock/Bank.dat ./.local/share/moneysock/ViziRida.dat "
[ "$(mode_of "$work/XDG_DATA_HOME unset/home/.local")" = 700 ] || fail ".local was not made 0700"
echo "the menu's start keeps the ledger in the user's data directory"
