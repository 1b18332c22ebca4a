#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The balance report end to end through the real printing system.
#
#   cups_e2e.sh PRINT_DRIVER
#
# Starts a private CUPS scheduler in the foreground (its own configuration, spool, cache, state
# and logs in a temporary directory, listening on its own unix socket only, so a system
# scheduler is never touched), adds a queue whose backend is a script of the test's own, which
# stores each job's document in the test's directory, and runs the print driver against it:
#
#   1. no scheduler answers            -> the "No usable printer" box, no job
#   2. a queue but no default          -> the "No usable printer" box, no job
#   3. the queue as the default        -> the whole report, as the document the queue received
#   4. the default queue stopped       -> the "No usable printer" box, no job
#   5. the default queue rejecting     -> the "No usable printer" box
#   6. the queue refusing the user     -> the "No usable printer" box for the refused job
#
# Nothing goes through a folder shared with anything else on the machine, so two runs at once
# cannot take each other's documents.
#
# Needs root (cupsd runs as root); exits 77 (skipped) otherwise. Everything it starts is
# stopped by PID, and everything it creates is removed, on any exit.
set -euo pipefail

driver=${1:?usage: cups_e2e.sh PRINT_DRIVER}
driver=$(cd "$(dirname "$driver")" && pwd)/$(basename "$driver")

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the printing system test needs root"
    exit 77
fi
export PATH="$PATH:/usr/sbin:/sbin"
cups_bin=/usr/lib/cups
for need in cupsd lpadmin lpstat cupsdisable cupsenable cupsreject cupsaccept pdftotext; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is not installed"; exit 1; }
done
[ -d "$cups_bin/filter" ] || { echo "FAIL: the CUPS scheduler is not installed"; exit 1; }

queue=MoneysockPDF
work=$(mktemp -d /tmp/moneysock-cups.XXXXXX)
chmod 755 "$work"  # the filters run as the lp user and must reach the spool
cupsd_pid=

cleanup() {
    local status=$?
    if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
        kill "$cupsd_pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -f "$work/log/error_log" ]; then
        echo "--- cupsd error_log"
        tail -n 40 "$work/log/error_log"
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs `what` (a shell test) every 0.1 s until it holds; fails after `seconds`.
wait_for() {
    local seconds=$1 what=$2 i
    for i in $(seq $((seconds * 10))); do
        eval "$what" && return 0
        sleep 0.1
    done
    fail "timed out after ${seconds}s waiting for: $what"
}

mkdir -p "$work"/{conf/ppd,conf/ssl,spool/tmp,cache,state,log,client,home,ledger,out}
mkdir -p "$work/bin/backend"
chgrp lp "$work/spool/tmp" && chmod 1770 "$work/spool/tmp"  # as cupsd makes its own

# The scheduler's programs are the system's, but its backends are only this one: it stores the
# document of job N, as the queue received it, as job-N.pdf in the directory its device URI
# names, and appears there whole (written aside, then renamed). A backend that only its owner
# can run is run as root, who can write there.
for part in filter daemon cgi-bin monitor notifier driver; do
    [ -e "$cups_bin/$part" ] && ln -s "$cups_bin/$part" "$work/bin/$part"
done
cat >"$work/bin/backend/moneysock-out" <<'BACKEND'
#!/bin/sh
# moneysock-out:/DIRECTORY -- without arguments, CUPS asks which devices it offers: none.
[ $# -eq 0 ] && exit 0
directory=${DEVICE_URI#moneysock-out:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$directory/.job-$1" || exit 1
mv "$directory/.job-$1" "$directory/job-$1.pdf"
BACKEND
chmod 700 "$work/bin/backend/moneysock-out"
cat >"$work/conf/cups-files.conf" <<EOF
ServerRoot $work/conf
ServerBin $work/bin
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ServerKeychain $work/conf/ssl
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
Printcap $work/state/printcap
SystemGroup root
LogFileGroup root
FileDevice No
EOF
cat >"$work/conf/cupsd.conf" <<EOF
LogLevel info
Listen $work/cups.sock
Browsing Off
WebInterface No
ErrorPolicy abort-job
PreserveJobHistory On
DefaultPolicy private
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy private>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

# The clients (lpadmin, lpstat, the program) talk to this scheduler only, and read no client
# configuration or per-user default from the machine.
export CUPS_SERVER=$work/cups.sock
export CUPS_SERVERROOT=$work/client
export HOME=$work/home

# Runs the print driver in the ledger directory; its boxes go to $work/boxes.
run_driver() {
    (cd "$work/ledger" && timeout 90 "$driver") >"$work/boxes" 2>"$work/driver.err" ||
        { cat "$work/driver.err"; fail "the print driver failed"; }
    cat "$work/boxes"
}

expect_no_usable_printer() {
    local reason=$1
    run_driver
    grep -qF "box: Printer Request: Are you ready to print?" "$work/boxes" ||
        fail "no confirmation box"
    grep -qF "box: Moneysock: No usable printer: $reason" "$work/boxes" ||
        fail "no 'No usable printer: $reason' box"
}

printf '1234.5\r\n' >"$work/ledger/Bank.dat"
printf '5\r\n0\r\n-2\r\n"12 rolls"\r\n-3\r\n' >"$work/ledger/ViziRida.dat"

echo "== 1. no scheduler answers"
expect_no_usable_printer "there is no default printer"

echo "== 2. a queue that is not the default"
cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" &
cupsd_pid=$!
wait_for 20 '[ -S "$work/cups.sock" ] && timeout 5 lpstat -r >/dev/null 2>&1'
# A raw queue: the backend receives the PDF that Qt made, unchanged. (lpadmin says that raw
# queues are deprecated; they still work, and need no driver.)
timeout 30 lpadmin -p "$queue" -E -v "moneysock-out:$work/out" -m raw \
    -o printer-error-policy=abort-job 2>/dev/null
expect_no_usable_printer "there is no default printer"

echo "== 3. the default queue prints the report"
timeout 30 lpadmin -d "$queue"
[ "$(timeout 10 lpstat -d)" = "system default destination: $queue" ] || fail "no default set"
run_driver
grep -qF "box: Printer Request: Are you ready to print?" "$work/boxes" || fail "no confirmation"
if grep -q "box: Moneysock" "$work/boxes"; then fail "the report showed an error"; fi
# The PDF can be empty for a moment after it appears: wait for the queue to drain instead.
wait_for 60 '[ -z "$(timeout 5 lpstat -o "$queue")" ]'
completed=$(timeout 10 lpstat -W completed -o "$queue")
echo "$completed"
job=$(echo "$completed" | awk -v q="$queue" 'index($1, q "-") == 1 { sub(q "-", "", $1); print $1 }' |
    sort -n | tail -n 1)
[ -n "$job" ] || fail "no completed job on $queue"
pdf=$work/out/job-$job.pdf
[ -s "$pdf" ] || fail "the queue's backend received no document for job $job"
echo "printed: job $job"
# The page in character columns: pdftotext -bbox gives each word's exact box (-layout only
# approximates columns), and a word n pitches of the 24-point fixed-pitch face (14.4 pt) right
# of the leftmost word gets n blanks in front. Trailing blanks do not survive in a PDF.
pdftotext -bbox "$pdf" - |
    sed -nE 's/.*<word xMin="([-0-9.]+)" yMin="[-0-9.]+" xMax="[-0-9.]+" yMax="([-0-9.]+)">(.*)<\/word>.*/\2 \1 \3/p' |
    sort -n -k1,1 -k2,2 |
    awk -v pitch=14.4 '
        { n++; y[n] = $1; x[n] = $2; $1 = $2 = ""; t[n] = substr($0, 3)
          if (n == 1 || x[n] < left) left = x[n] }
        END {
            for (i = 1; i <= n; i++) {
                if (i > 1 && (y[i] - y[i - 1] > 1 || y[i - 1] - y[i] > 1)) { print line; line = "" }
                column = int((x[i] - left) / pitch + 0.5)
                while (length(line) < column) line = line " "
                line = line t[i]
            }
            if (n > 0) print line
        }' >"$work/page.txt"
cat "$work/page.txt"
cat >"$work/expected.txt" <<'PAGE'
Total Balance
   $1,234.50
Dollars:       5
Half-Dollars:  0
Quarters:     -2
Dimes:        12 rolls
Nickels:      -3
PAGE
diff -u "$work/expected.txt" "$work/page.txt" || fail "the printed page differs"

echo "== 4. the default queue stopped"
timeout 30 cupsdisable "$queue"
expect_no_usable_printer "the printer \"$queue\" is stopped or reports an error"
[ -z "$(timeout 5 lpstat -o "$queue")" ] || fail "a job was queued on the stopped printer"

echo "== 5. the default queue rejecting jobs"
timeout 30 cupsenable "$queue"
timeout 30 cupsreject "$queue"
expect_no_usable_printer "the printer \"$queue\" is not accepting jobs"

echo "== 6. the default queue refusing the job's owner"
# Enabled and accepting, so nothing tells the program before it hands the job over; the
# scheduler refuses the job itself. (The deny list names the user: CUPS reads "deny:all" as a
# user called "all", and takes jobs from everyone else.)
timeout 30 cupsaccept "$queue"
timeout 30 lpadmin -p "$queue" -u "deny:$(id -un)"
expect_no_usable_printer "the printer \"$queue\" did not take the job"
[ -z "$(timeout 5 lpstat -o "$queue")" ] || fail "a job was queued for a refused user"
[ "$(find "$work/out" -name 'job-*.pdf' | wc -l)" -eq 1 ] || fail "a refused job was printed"

echo "PASS"
