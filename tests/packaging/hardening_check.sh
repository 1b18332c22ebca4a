#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root and reads the installed program's ELF headers for the
# hardening a distribution expects: a position-independent executable, relocations resolved at
# start (BIND_NOW) and read-only afterwards (GNU_RELRO), the stack protector, and fortified libc
# calls (the __*_chk variants).
#
#   hardening_check.sh BUILD_DIR
set -euo pipefail

build_dir=$1
command -v readelf >/dev/null || { echo "SKIP: readelf is not installed"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root timeout 60 cmake --install "$build_dir" --prefix /usr >/dev/null
program=$root/usr/bin/moneysock

fail() { echo "FAIL: $*" >&2; exit 1; }

readelf -hW "$program" | grep -Eq 'Type: +DYN' || fail "the program is not position-independent"
dynamic=$(readelf -dW "$program")
grep -Eq '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || fail "the program is not marked PIE"
grep -Eq '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || fail "no BIND_NOW"
readelf -lW "$program" | grep GNU_RELRO >/dev/null || fail "no GNU_RELRO segment"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
fortified=$(grep -Eo '__[a-z0-9_]+_chk\b' <<<"$symbols" | grep -vx '__stack_chk_fail' | sort -u | tr '\n' ' ')
[ -n "$fortified" ] || fail "no fortified libc call"
echo "hardened: PIE, BIND_NOW, GNU_RELRO, stack protector, fortified $fortified"
