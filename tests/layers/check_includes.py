#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Finds every include in the layers' sources that reaches a file the layer must not see.

    check_includes.py SOURCE_DIR LAYER... [--as PLACE FILE]...

Each LAYER is TARGET|OWN|SEEN|ROOTS, each field a comma-separated list: the source folders the
target is built from, the folders (or single files) it may include (its own and those of the
layers it links), and the include roots it is compiled with (its own and theirs). The
compiler's include roots only hold links to the folders a layer sees, but a quoted include is
looked up beside the including file first, so "../platform/regional.h" from ledger/ reaches the
platform layer, and so does "ledger/../platform/regional.h" through the root's link. This
check resolves every include as the compiler does (beside the file for the quoted form, then
each include root of the layer, following links the way the kernel does) and refuses one that
lands on a file of the source tree outside what the layer sees. Includes that land outside the
source tree (the standard library, Qt) are the compiler's checks to make.

Every source below a layer's own folders is checked, so files added later are checked too;
a source file in a top-level folder that no layer owns is refused, except in the folders outside
the layers (tests, bench, fuzz, packaging, tools, hidden folders and build trees).
--as PLACE FILE checks FILE as if it were the source PLACE (relative to SOURCE_DIR); the layer
tests use it to show that a planted include is refused without writing into the source tree.
Exit status 0 when every include is allowed, 1 with one line per refused include.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inc", ".inl", ".ipp")
INCLUDE = re.compile(r'^\s*#\s*(?:include|include_next|import)\b\s*(.*)$')
SPELLED = re.compile(r'^(?:"([^"]*)"|<([^>]*)>)')


def parse(argv):
    source = os.path.realpath(argv[0])
    layers, planted, rest = [], [], argv[1:]
    while rest:
        if rest[0] == "--as":
            planted.append((rest[1], rest[2]))
            rest = rest[3:]
            continue
        target, own, seen, roots = (field.split(",") for field in rest[0].split("|"))
        layers.append((target[0], own, seen, roots))
        rest = rest[1:]
    return source, layers, planted


def owners(place, layers):
    """The layers whose own folders or files hold PLACE (a path relative to the source): one,
    or more for a file that a lower layer lends to another (platform/print_lines.h)."""
    return [layer for layer in layers if sees(place, layer[1])]


def resolve(spelled, quoted, directory, roots):
    candidates = ([os.path.join(directory, spelled)] if quoted else []) + \
                 [os.path.join(root, spelled) for root in roots]
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def sees(place, seen):
    return any(place == s or place.startswith(s + "/") for s in seen if s)


def check(place, path, layer, source):
    target, _, seen, roots = layer
    # A quoted include is looked up beside the file as the compiler was given it: the source
    # tree's own folder for the place it stands for.
    directory = os.path.dirname(os.path.join(source, place))
    refused = []
    with open(path, encoding="utf-8", errors="surrogateescape") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            spelling = SPELLED.match(match.group(1).strip())
            if not spelling:
                refused.append(f"{place}:{number}: {target}: an include must be spelled "
                               f"literally: {line.strip()}")
                continue
            quoted = spelling.group(1) is not None
            spelled = spelling.group(1) if quoted else spelling.group(2)
            found = resolve(spelled, quoted, directory, roots)
            if found is None or os.path.commonpath([found, source]) != source:
                continue
            reached = os.path.relpath(found, source)
            if not sees(reached, seen):
                refused.append(f"{place}:{number}: {target} cannot include {reached} "
                               f"(spelled {match.group(1).strip()})")
    return refused


def main(argv):
    source, layers, planted = parse(argv)
    outside = {"tests", "bench", "fuzz", "packaging", "tools", "docs", "build"}
    refused = []
    places = []

    def searched(directory):
        return not os.path.islink(directory) and \
            not os.path.exists(os.path.join(directory, "CMakeCache.txt"))

    for top in sorted(os.listdir(source)):
        if top in outside or top.startswith(".") or not os.path.isdir(os.path.join(source, top)) \
                or not searched(os.path.join(source, top)):
            continue
        for directory, folders, files in os.walk(os.path.join(source, top)):
            folders[:] = [f for f in folders if searched(os.path.join(directory, f))]
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, name)
                    places.append((os.path.relpath(full, source), full))
    places += planted
    for place, path in places:
        found = owners(place, layers)
        if not found:
            refused.append(f"{place}: no layer owns this folder; add it to a layer's target")
        for layer in found:
            refused += check(place, path, layer, source)
    for line in refused:
        print(line)
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
