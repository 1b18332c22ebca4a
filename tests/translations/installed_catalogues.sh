#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program, installed under a prefix of its own, reads its catalogue for the user's language
# from share/moneysock/translations beside its own real location, and Qt's own catalogue from
# Qt's translations directory: its command line answers in the pseudo-translation (LANGUAGE=eo)
# and Qt's part of it in German (LANGUAGE=de), and a catalogue in the current directory or in a
# directory that the environment names is never read.
#
#   installed_catalogues.sh MONEYSOCK PSEUDO_CATALOGUE
set -uo pipefail

program=$1
pseudo=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/moneysock-catalogues-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefix/bin" "$work/prefix/share/moneysock/translations" "$work/elsewhere"
cp "$program" "$work/prefix/bin/moneysock"
failures=0

help_in() {
    (cd "$work/elsewhere" && env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE="$1" \
        "$work/prefix/bin/moneysock" --help)
}
expect() {
    local what=$1 language=$2 text=$3
    local answer
    answer=$(help_in "$language")
    if [[ $answer != *"$text"* ]]; then
        echo "FAIL: $what: no '$text' in the help for LANGUAGE=$language:"
        echo "$answer"
        failures=$((failures + 1))
    fi
}
refuse() {
    local what=$1 language=$2 text=$3
    local answer
    answer=$(help_in "$language")
    if [[ $answer == *"$text"* ]]; then
        echo "FAIL: $what: '$text' in the help for LANGUAGE=$language"
        failures=$((failures + 1))
    fi
}

# Nowhere but beside the program: a catalogue in the current directory is not read.
cp "$pseudo" "$work/elsewhere/moneysock_eo.qm"
refuse "catalogue in the current directory" eo $'\u27e6'
cp "$pseudo" "$work/prefix/share/moneysock/translations/moneysock_eo.qm"
expect "the program's own catalogue" eo $'\u27e6Keeps a coin savings ledger'
if [ -f /usr/share/qt6/translations/qtbase_de.qm ]; then
    expect "Qt's own catalogue" de "Zeigt Hilfe zu den Kommandozeilenoptionen an."
else
    echo "FAIL: Qt's German catalogue is not installed (qt6-translations-l10n)"
    failures=$((failures + 1))
fi
expect "English without a catalogue" fr "Keeps a coin savings ledger"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "the installed program reads its catalogues from its own place"
