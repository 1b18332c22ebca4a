#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a blind user meets it: the Orca screen reader, the speech server and the
# espeak-ng voice, run headless on a private X server with a window manager, a private session
# bus and the accessibility bus on it; speech_steps.py drives the program from the keyboard and
# checks what Orca hands to speech.
#
#   speech_test.sh MONEYSOCK BUILD_DIR SPEECH_STEPS_PY
#
# Orca runs as an unprivileged user (nobody, when run as root) and never with --replace, which
# kills every other Orca of its user. Another Orca of the same user stops a new one at its
# start: run as root, the session has a process namespace of its own, where no other run's
# Orca is seen and which ends with all its processes; otherwise the steps wait until no other
# Orca of the user runs. Without a sound server the speech server
# deadlocks on its second utterance, so its output goes to ALSA's null device.
#
# Exits 77 (skipped) when no X server or no screen reader can be started here, unless CI=true.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/script_helpers.sh"

program=$(realpath "$1")
build_dir=$(realpath "$2")
steps=$(realpath "$3")
begin_test speech
xvfb_pid=
session_pid=
cleanup() {
    # The session runs in a process group of its own: the bus, the steps and all they started.
    if [ -n "$session_pid" ]; then
        kill -TERM -- -"$session_pid" 2>/dev/null
        until_true 10 bash -c "! kill -0 -- -$session_pid 2>/dev/null"
        kill -KILL -- -"$session_pid" 2>/dev/null
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    # MONEYSOCK_SPEECH_LOGS=DIR keeps the logs of every process of the run there.
    [ -n "${MONEYSOCK_SPEECH_LOGS:-}" ] && cp -r "$work/logs/." "$MONEYSOCK_SPEECH_LOGS/"
    rm -rf "$work"
}
trap cleanup EXIT

start_display 1280x1024x24 Xvfb xdotool openbox orca speech-dispatcher espeak-ng dbus-run-session

user=$(id -u) group=$(id -g)
[ "$user" -eq 0 ] && user=$(id -u nobody) group=$(id -g nobody)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_DATA_HOME/orca" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" \
    "$work/ledger" "$work/speechd/modules"
chmod 700 "$XDG_RUNTIME_DIR"
printf '12.34\r\n' >"$work/ledger/Bank.dat"
printf '10\r\n4\r\n0\r\n5\r\n20\r\n' >"$work/ledger/ViziRida.dat"
printf '%s\r\n' 'Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance' \
    '2026-12-01T09:00:00+01:00,Opening,10,4,0,5,20,12.34,12.34' >"$work/ledger/History.csv"
# Orca's settings exist, so it starts without setting itself up; speech on, no braille display.
cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<'EOF'
{"general": {"enableSpeech": true, "enableBraille": false,
             "speechServerFactory": "speechdispatcherfactory"},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
EOF
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/speechd/modules/"
cat >"$work/speechd/speechd.conf" <<'EOF'
LogLevel 1
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
EOF
chmod 711 "$work"
chown -R "$user:$group" "$work/home" "$work/runtime" "$work/ledger" "$work/speechd"
mkdir "$work/logs" && chown "$user:$group" "$work/logs"

# The unprivileged user must reach the steps and the program. Where the build tree is closed to
# it (a checkout under /root), the program runs from an installed copy in the test's directory,
# which finds its modules and catalogues beside it as in the build tree.
install -m 644 "$steps" "$work/speech_steps.py"
steps=$work/speech_steps.py
drop=(setpriv --reuid="$user" --regid="$group" --clear-groups)
[ "$user" = "$(id -u)" ] && drop=()
if ! "${drop[@]}" test -x "$program"; then
    DESTDIR="$work/installed" timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null ||
        exit 1
    program=$work/installed/usr/bin/moneysock
fi

as_user=()
if [ "$user" != "$(id -u)" ]; then
    unshare --pid --fork --mount-proc true 2>/dev/null &&
        as_user=(unshare --pid --fork --mount-proc --kill-child)
    as_user+=("${drop[@]}")
fi
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON
set -m  # the session's own process group
"${as_user[@]}" dbus-run-session -- /usr/bin/python3 "$steps" "$program" "$work" \
    2>"$work/steps.err" &
session_pid=$!
wait "$session_pid"
status=$?
set +m
[ $status -eq 77 ] && status=$skip
grep -v 'fd limit\|dbus-daemon\[\|^$' "$work/steps.err" >&2
if [ $status -ne 0 ]; then
    echo "--- program output" >&2
    cat "$work/logs/program.log" >&2
    echo "--- Orca's output" >&2
    tail -n 20 "$work/logs/orca.log" >&2
    echo "--- Orca said" >&2
    grep -a -o "SPEECH OUTPUT: .*" "$work/logs/orca-debug.log" | tail -n 40 >&2
fi
exit $status
