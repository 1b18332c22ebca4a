#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the program binary loads at start, read from its ELF headers, in the build tree and as
# installed:
#   - the program links neither Qt Print Support nor libcups, and the printing module links
#     both (so printing moved into the module rather than vanishing);
#   - no binary has a run path entry that is empty or relative: the loader reads an empty
#     entry as the current directory, where a user's ledger directory could plant a library;
#   - installed, the program and the module have no run path at all, the module sits at the
#     place the program computes from its own location, readable and not writable by others,
#     and exports the entry point the program calls.
#
#   linkage_check.sh PROGRAM MODULE BUILD_DIR MODULE_FROM_BINDIR ENTRY_POINT
set -euo pipefail

program=$1 module=$2 build_dir=$3 module_from_bindir=$4 entry=$5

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
absolute_run_path "$program"
absolute_run_path "$module"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null
installed=$root/usr/bin/moneysock
[ -x "$installed" ] || fail "no /usr/bin/moneysock"
installed_module=$(realpath -m "$root/usr/bin/$module_from_bindir")
[ -f "$installed_module" ] || fail "no printing module at ${installed_module#"$root"}"
for file in "$installed" "$installed_module"; do
    [ -z "$(run_path "$file")" ] || fail "${file#"$root"} has a run path: $(run_path "$file")"
done
[ "$(stat -c %a "$installed_module")" = 644 ] ||
    fail "the installed module has mode $(stat -c %a "$installed_module"), not 644"
nm -D --defined-only "$installed_module" | grep -qw "$entry" ||
    fail "the installed module does not export $entry"
echo "the program leaves printing to its module, and nothing loads from the current directory"
