#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package end to end on this machine: build it with cpack, install it with apt,
# start the installed program under a private X server in an empty directory, make a deposit
# from the keyboard, check the ledger's bytes, leave with Ctrl+X, and remove the package, which
# leaves the ledger as it was.
# It changes the system, so it runs only when asked: CI=true (as CI runs it) or
# MONEYSOCK_TEST_DEB=1; and it needs root (apt). Otherwise it exits 77 (skipped). Everything it
# starts it stops in the trap.
#
#   deb_e2e.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"

build_dir=$1
id=$2
version=$3
if [ "${CI:-}" != true ] && [ "${MONEYSOCK_TEST_DEB:-}" != 1 ]; then
    echo "SKIP: installs a package system-wide; runs when CI=true or MONEYSOCK_TEST_DEB=1"
    exit 77
fi
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
for tool in cpack apt-get dpkg-deb dpkg-shlibdeps Xvfb xdotool timeout; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if dpkg-query -W -f='${Status}' moneysock 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: a moneysock package is already installed here; not replacing it"
    exit 77
fi

work=$(mktemp -d)
installed=0
xvfb_pid=
program_pid=
cleanup() {
    local status=$?
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if [ "$installed" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive timeout 300 apt-get -o DPkg::Lock::Timeout=240 remove -y -qq moneysock >/dev/null ||
            echo "could not remove the moneysock package" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*" >&2; exit 1; }


echo "building the package"
(cd "$build_dir" && timeout 180 cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/moneysock_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6printsupport6 libc6 fonts-kaushanscript fonts-urw-base35; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done

echo "installing $deb"
installed=1
DEBIAN_FRONTEND=noninteractive timeout 300 apt-get -o DPkg::Lock::Timeout=240 install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
[ -x /usr/bin/moneysock ] || fail "no /usr/bin/moneysock after installing"
for file in /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/64x64/apps/moneysock.png /usr/share/man/man1/moneysock.1.gz \
    /usr/share/doc/moneysock/copyright /usr/share/doc/moneysock/changelog.Debian.gz; do
    [ -f "$file" ] || fail "the package did not install $file"
done
[ "$(env -u DISPLAY /usr/bin/moneysock --version)" = "moneysock $version" ] ||
    fail "the installed program does not say its version"

start_xvfb "$work" || fail "Xvfb did not start"
export QT_QPA_PLATFORM=xcb
unset XAUTHORITY

ledger=$work/ledger
mkdir "$ledger"
(cd "$ledger" && exec /usr/bin/moneysock) >"$work/program.log" 2>&1 &
program_pid=$!

find_window() { xdotool search --onlyvisible --name '^Moneysock$' 2>/dev/null | head -n1; }
window_shown() { [ -n "$(find_window)" ]; }
until_true 60 window_shown || { cat "$work/program.log" >&2; fail "the main window did not appear"; }
window=$(find_window)

bytes_are() { [ -f "$1" ] && [ "$(od -An -c "$1" | tr -s ' \n' ' ')" = "$(printf "$2" | od -An -c | tr -s ' \n' ' ')" ]; }
bytes_are "$ledger/Bank.dat" '0\r\n' || fail "the first start did not create Bank.dat with 0"
bytes_are "$ledger/ViziRida.dat" '0\r\n0\r\n0\r\n0\r\n0\r\n' ||
    fail "the first start did not create ViziRida.dat with five zeros"

# Without a window manager the keyboard goes where the X input focus is: put it on the window.
xdotool mousemove --window "$window" 20 20
xdotool windowfocus --sync "$window"
xdotool type --delay 40 3
xdotool key ctrl+a
# The commit renames one file after the other: wait for each.
until_true 60 bytes_are "$ledger/Bank.dat" '3\r\n' ||
    fail "Bank.dat holds $(od -An -c "$ledger/Bank.dat") after the deposit, not 3"
until_true 60 bytes_are "$ledger/ViziRida.dat" '3\r\n0\r\n0\r\n0\r\n0\r\n' ||
    fail "ViziRida.dat holds $(od -An -c "$ledger/ViziRida.dat") after the deposit"

xdotool key ctrl+x
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
until_true 60 program_ended || fail "Ctrl+X did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with status $status"; }
# The booking's history beside the pair: its header, the opening row and the deposit.
operations=$(cut -d, -f2 "$ledger/History.csv" 2>/dev/null | tr -d '\r' | tr '\n' ' ')
[ "$operations" = "Operation Opening Deposit " ] ||
    fail "History.csv holds the operations '$operations', not the header, Opening and Deposit"
leftovers=$(cd "$ledger" && ls -A | grep -v -x -e Bank.dat -e ViziRida.dat -e History.csv || true)
[ -z "$leftovers" ] || fail "the program left files behind: $leftovers"

echo "removing the package"
DEBIAN_FRONTEND=noninteractive timeout 300 apt-get -o DPkg::Lock::Timeout=240 remove -y -qq moneysock >/dev/null ||
    fail "apt-get remove failed"
installed=0
[ ! -e /usr/bin/moneysock ] || fail "/usr/bin/moneysock is still there after removing"
bytes_are "$ledger/Bank.dat" '3\r\n' && bytes_are "$ledger/ViziRida.dat" '3\r\n0\r\n0\r\n0\r\n0\r\n' ||
    fail "removing the package changed the ledger"
echo "the package installs, runs and removes, and the ledger stays"
