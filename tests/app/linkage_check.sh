#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the program binary loads at start, read from its ELF headers, in the build tree and as
# installed:
#   - the program links neither Qt Print Support nor libcups, and the printing module links
#     both (so printing moved into the module rather than vanishing); nor does it link Qt
#     Charts, which the chart module links;
#   - no binary has a run path entry that is empty or relative: the loader reads an empty
#     entry as the current directory, where a user's ledger directory could plant a library;
#   - installed, the program and the module have no run path at all, the module sits at the
#     place the program computes from its own location, readable and not writable by others,
#     and exports the entry point the program calls;
#   - a printing program installed beside it (the report's print driver, copied into the
#     installed bin/) prints through that module, and without it says that the module cannot
#     be loaded, even with a module in its current directory and on LD_LIBRARY_PATH; the same
#     for the History window (its driver) and the chart module, whose window without it shows
#     its table and names the module and the reason in the chart's place.
#
#   linkage_check.sh PROGRAM MODULE BUILD_DIR MODULE_FROM_BINDIR ENTRY_POINT PRINT_DRIVER \
#                    CHART_MODULE CHART_FROM_BINDIR CHART_ENTRY_POINT HISTORY_DRIVER
set -euo pipefail

program=$1 module=$2 build_dir=$3 module_from_bindir=$4 entry=$5 driver=$6
chart_module=$7 chart_from_bindir=$8 chart_entry=$9 history_driver=${10}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }
run_path() { readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p'; }

# Every entry of the run path of $1 is an absolute directory.
absolute_run_path() {
    local path entry
    path=$(run_path "$1")
    [ -z "$path" ] && return 0
    while IFS= read -r entry; do
        case $entry in
            /*) ;;
            "") fail "$1 has an empty run path entry ($path): the current directory" ;;
            *) fail "$1 has a run path entry that is not absolute: $entry" ;;
        esac
    done < <(printf '%s\n' "$path" | tr ':' '\n')
}

for lib in libQt6PrintSupport libcups; do
    if needed "$program" | grep -q "^$lib\.so"; then fail "the program links $lib"; fi
    needed "$module" | grep -q "^$lib\.so" || fail "the printing module does not link $lib"
done
if needed "$program" | grep -q '^libQt6Charts\.so'; then fail "the program links libQt6Charts"; fi
needed "$chart_module" | grep -q '^libQt6Charts\.so' || fail "the chart module does not link libQt6Charts"
absolute_run_path "$program"
absolute_run_path "$module"
absolute_run_path "$chart_module"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null
installed=$root/usr/bin/moneysock
[ -x "$installed" ] || fail "no /usr/bin/moneysock"
installed_module=$(realpath -m "$root/usr/bin/$module_from_bindir")
[ -f "$installed_module" ] || fail "no printing module at ${installed_module#"$root"}"
installed_chart=$(realpath -m "$root/usr/bin/$chart_from_bindir")
[ -f "$installed_chart" ] || fail "no chart module at ${installed_chart#"$root"}"
[ -z "$(run_path "$installed")" ] || fail "/usr/bin/moneysock has a run path: $(run_path "$installed")"
for pair in "$installed_module:$entry" "$installed_chart:$chart_entry"; do
    file=${pair%:*} symbol=${pair##*:}
    [ -z "$(run_path "$file")" ] || fail "${file#"$root"} has a run path: $(run_path "$file")"
    [ "$(stat -c %a "$file")" = 644 ] ||
        fail "${file#"$root"} has mode $(stat -c %a "$file"), not 644"
    nm -D --defined-only "$file" | grep -w "$symbol" >/dev/null ||
        fail "${file#"$root"} does not export $symbol"
done
# The driver's report, with no printing server to answer: which "No usable printer" reason
# it gives tells whether the module was loaded.
cp "$driver" "$root/usr/bin/moneysock_print_driver"
mkdir "$root/ledger" "$root/planted"
printf '12.5\r\n' >"$root/ledger/Bank.dat"
printf '1\r\n0\r\n0\r\n0\r\n0\r\n' >"$root/ledger/ViziRida.dat"
report() {
    (cd "$root/ledger" && CUPS_SERVER=$root/no-cupsd.sock QT_QPA_PLATFORM=offscreen \
        LD_LIBRARY_PATH=$root/planted timeout 60 "$root/usr/bin/moneysock_print_driver" 2>/dev/null)
}
report | grep -qF "No usable printer: there is no default printer" ||
    fail "the installed driver did not print through the installed module: $(report)"
mv "$installed_module" "$root/planted/"
cp "$root/planted/$(basename "$installed_module")" "$root/ledger/"
report | grep -qF "No usable printer: the printing module cannot be loaded" ||
    fail "without the installed module, the driver loaded another one: $(report)"

cp "$history_driver" "$root/usr/bin/moneysock_history_driver"
printf '%s\r\n' 'Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance' \
    '2026-12-25T14:03:07+01:00,Opening,1,0,0,0,0,12.5,12.5' >"$root/ledger/History.csv"
history() {
    (cd "$root/ledger" && QT_QPA_PLATFORM=offscreen LD_LIBRARY_PATH=$root/planted \
        timeout 60 "$root/usr/bin/moneysock_history_driver" 2>/dev/null)
}
[ "$(history)" = "$(printf 'rows=1\nchart')" ] ||
    fail "the installed History window did not draw through the installed module: $(history)"
mv "$installed_chart" "$root/planted/"
cp "$root/planted/$(basename "$installed_chart")" "$root/ledger/"
shown=$(history)
case $shown in
    "rows=1"$'\n'"note: The chart cannot be shown: the chart module cannot be loaded ("*"$(basename "$installed_chart")"*) ;;
    *) fail "without the installed chart module, the History window showed: $shown" ;;
esac
echo "the program leaves printing and charts to their modules, and nothing loads from the current directory"
