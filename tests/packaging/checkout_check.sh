#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checkout keeps no ledger: `build.sh run` started in the source tree books into a ledger
# there, so no ledger file may be tracked, and the files a run makes (the two files in any
# letter case, the commit's temporaries, the history) are ignored and never show in
# `git status`. Skipped outside a git checkout (an unpacked source archive).
#
#   checkout_check.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    { echo "SKIP: $source_dir is not a git checkout"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

tracked=$(git -C "$source_dir" ls-files -- ':(icase)Bank.dat' ':(icase)ViziRida.dat' \
    ':(icase)*.dat.moneysock-new' 'History.csv')
[ -z "$tracked" ] || fail "the checkout tracks a ledger: $tracked"
for name in Bank.dat ViziRida.dat BANK.DAT vizirida.dat Bank.dat.moneysock-new \
    ViziRida.dat.moneysock-new History.csv History.csv.moneysock-length-77; do
    git -C "$source_dir" check-ignore -q --no-index -- "$name" ||
        fail "a $name made by a run in the checkout would show in git status"
done
echo "the checkout tracks no ledger and ignores the one a run keeps there"
