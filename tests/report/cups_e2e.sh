#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The balance report end to end through the real printing system.
#
#   cups_e2e.sh PRINT_DRIVER
#
# Starts a private CUPS scheduler in the foreground (its own configuration, spool, cache, state
# and logs in a temporary directory, listening on its own unix socket only, so a system
# scheduler is never touched), adds a cups-pdf queue and runs the print driver against it:
#
#   1. no scheduler answers            -> the "No usable printer" box, no job
#   2. a queue but no default          -> the "No usable printer" box, no job
#   3. the queue as the default        -> the whole report as a PDF in the job owner's PDF/
#   4. the default queue stopped       -> the "No usable printer" box, no job
#   5. the default queue rejecting     -> the "No usable printer" box
#
# Needs root (cupsd and the cups-pdf backend run as root); exits 77 (skipped) otherwise.
# Everything it starts is stopped by PID, and everything it creates is removed, on any exit.
set -euo pipefail

driver=${1:?usage: cups_e2e.sh PRINT_DRIVER}
driver=$(cd "$(dirname "$driver")" && pwd)/$(basename "$driver")

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the printing system test needs root"
    exit 77
fi
export PATH="$PATH:/usr/sbin:/sbin"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
for need in cupsd lpadmin lpstat cupsdisable cupsenable cupsreject pdftotext; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is not installed"; exit 1; }
done
[ -r "$ppd" ] && [ -x /usr/lib/cups/backend/cups-pdf ] ||
    { echo "FAIL: printer-driver-cups-pdf is not installed"; exit 1; }

queue=MoneysockPDF
work=$(mktemp -d /tmp/moneysock-cups.XXXXXX)
chmod 755 "$work"  # the filters run as the lp user and must reach the spool
cupsd_pid=
made_pdfs=()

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
    [ ${#made_pdfs[@]} -eq 0 ] || rm -f "${made_pdfs[@]}"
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

mkdir -p "$work"/{conf/ppd,conf/ssl,spool/tmp,cache,state,log,client,home,ledger}
chgrp lp "$work/spool/tmp" && chmod 1770 "$work/spool/tmp"  # as cupsd makes its own
cat >"$work/conf/cups-files.conf" <<EOF
ServerRoot $work/conf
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
timeout 30 lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" \
    -o pdftops-renderer-default=pdftocairo -o printer-error-policy=abort-job
expect_no_usable_printer "there is no default printer"

echo "== 3. the default queue prints the report"
timeout 30 lpadmin -d "$queue"
[ "$(timeout 10 lpstat -d)" = "system default destination: $queue" ] || fail "no default set"
owner_home=$(getent passwd "$(id -un)" | cut -d: -f6)
out_dir=$owner_home/PDF
touch "$work/marker"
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
pdf=$(find "$out_dir" -maxdepth 1 -name "*-job_$job.pdf" -newer "$work/marker" 2>/dev/null |
    head -n 1)
[ -n "$pdf" ] || fail "no PDF of job $job in $out_dir"
made_pdfs+=("$pdf")
echo "printed: $pdf"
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

echo "PASS"
