#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a copy of PROGRAM under a prefix of its own, outside the build tree, where none of the
# program's modules is installed beside it, with the ARGUMENTS given.
#
#   without_modules.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

program=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-no-modules-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cp "$program" "$work/bin/"
"$work/bin/$(basename "$program")" "$@"
