# SPDX-License-Identifier: MIT
# What the test scripts that drive real programs share; sourced, never run.

# until_true SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds. The SECONDS of
# wall-clock time only turn a hang into a failure: the caller waits for a state, not for time.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# begin_test NAME: the start of a test that may be skipped: sets skip, the status that says so
# (77, which ctest reads as skipped, or 1 under CI=true, where all that a test needs is
# installed), and work, a new directory of the test's own named after NAME.
begin_test() {
    skip=77
    [ "${CI:-}" = true ] && skip=1
    work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-$1-XXXXXX")
}

# start_display SCREEN TOOL...: after begin_test, a private X server of SCREEN (as start_xvfb)
# in the test's directory; ends the test with the skip status when one of the TOOLs (Xvfb among
# them) is not installed or the server does not start.
start_display() {
    local screen=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$tool missing" >&2
            exit "$skip"
        }
    done
    start_xvfb "$work" "$screen" || exit "$skip"
}

# start_xvfb WORK [SCREEN]: starts a private X server that listens on no TCP port, with its log
# in WORK/xvfb.log; sets xvfb_pid and exports DISPLAY. Returns 1, with the log on standard
# error, when the server has not taken a display within 60 seconds.
start_xvfb() {
    local work=$1 screen=${2:-1280x1024x24}
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    until_true 60 test -s "$work/display" || {
        echo "Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        return 1
    }
    DISPLAY=:$(head -n1 "$work/display")
    export DISPLAY
}

# stop_processes PID...: ends each of these processes that the script started (an empty PID
# is skipped) and waits for them.
stop_processes() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$@"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    return 0
}

# start_session_bus DIR: starts a private D-Bus session bus, as every desktop session has one,
# with its socket, address and log in DIR (a path without spaces); sets session_bus_pid and
# exports DBUS_SESSION_BUS_ADDRESS. The bus leads a process group of its own, so that
# stop_session_bus ends it together with every service it started on demand.
start_session_bus() {
    local dir=$1
    exec 4>"$dir/session-bus.address"
    setsid dbus-daemon --session --nofork --nopidfile --address="unix:dir=$dir" \
        --print-address=4 >"$dir/session-bus.log" 2>&1 &
    session_bus_pid=$!
    exec 4>&-
    until_true 60 test -s "$dir/session-bus.address" || {
        echo "the session bus did not start" >&2
        cat "$dir/session-bus.log" >&2
        return 1
    }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/session-bus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# stop_session_bus: ends the bus that start_session_bus started and the services it started.
stop_session_bus() {
    [ -n "${session_bus_pid:-}" ] || return 0
    kill -- "-$session_bus_pid" 2>/dev/null || true
    wait "$session_bus_pid" 2>/dev/null || true
    session_bus_pid=
    unset DBUS_SESSION_BUS_ADDRESS
}
