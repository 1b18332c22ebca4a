#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program's command line on a console without any window system: each answer on the
# right stream with the right status, a start without a display refused in one line, an
# answer into a full disk an error, and not one file made or changed, in the current
# directory, the home directory or the user's data directory.
#
#   command_line.sh MONEYSOCK VERSION
set -uo pipefail

program=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/cwd" "$work/home" "$work/data"
printf '1\r\n' >"$work/file"
failures=0

# row ARGUMENTS STATUS STREAM FIRST_LINE [SECOND_LINE_START]: STREAM (out or err) carries the
# answer, whose first line is FIRST_LINE; the other stream stays empty. The words of
# environment (NAME=VALUE) go to the program's environment, and a standard output of its own
# in out_file ($work/out unless set).
environment=()
out_file=
row() {
    local arguments=$1 status=$2 stream=$3 first=$4 second=${5:-}
    local words out err got
    read -ra words <<<"$arguments"
    [ "$arguments" = "''" ] && words=("")
    (cd "$work/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        HOME="$work/home" XDG_DATA_HOME="$work/data" "${environment[@]}" "$program" \
        "${words[@]}") >"${out_file:-$work/out}" 2>"$work/err"
    got=$?
    [ -n "$out_file" ] && : >"$work/out"
    local answer=$work/$stream quiet=$work/out
    [ "$stream" = out ] && quiet=$work/err
    problem=
    [ "$got" -eq "$status" ] || problem="status $got, not $status"
    [ "$(head -n1 "$answer")" = "$first" ] || problem+=" first line '$(head -n1 "$answer")'"
    [ -z "$second" ] || [[ $(sed -n 2p "$answer") == "$second"* ]] || problem+=" no '$second' below it"
    [ ! -s "$quiet" ] || problem+=" and on the other stream: $(cat "$quiet")"
    if [ -n "$problem" ]; then
        echo "FAIL: moneysock $arguments: $problem" >&2
        failures=$((failures + 1))
    else
        echo "ok: moneysock $arguments -> $status"
    fi
}

row "--help" 0 out "Usage: $program [options] [DIRECTORY]"
row "-h" 0 out "Usage: $program [options] [DIRECTORY]"
row "--version" 0 out "moneysock $version"
row "-v" 0 out "moneysock $version"
row "--user-ledger --help" 0 out "Usage: $program [options] [DIRECTORY]"
row "--bogus" 2 err "moneysock: Unknown option 'bogus'." "Usage: "
row "--user-ledger $work/cwd" 2 err "moneysock: --user-ledger and a DIRECTORY exclude each other" "Usage: "
row "$work/missing" 1 err "moneysock: the ledger directory $work/missing does not exist"
row "$work/file" 1 err "moneysock: $work/file is not a directory"
row "''" 1 err "moneysock: the ledger directory '' does not exist"

# A start needs a display; without one it says so and makes nothing, not even the user's data
# directory.
for arguments in "" "$work/cwd" "--user-ledger"; do
    row "$arguments" 1 err "moneysock: cannot open a display: DISPLAY and WAYLAND_DISPLAY are not set"
done
environment=(DISPLAY=:65000)
row "--user-ledger" 1 err "moneysock: cannot open a display: could not connect to display :65000"
environment=()

# An answer into a full disk is a write error.
out_file=/dev/full
row "--version" 1 err "moneysock: write error: No space left on device"
row "--help" 1 err "moneysock: write error: No space left on device"
out_file=

listing=$(cd "$work" && find . -mindepth 1 ! -name out ! -name err | sort | tr '\n' ' ')
if [ "$listing" != "./cwd ./data ./file ./home " ] || [ "$(cat "$work/file")" != $'1\r' ]; then
    echo "FAIL: the command line changed files: $listing" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "the command line answers without a display and creates nothing"
