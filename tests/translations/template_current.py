#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the translators' template lists exactly the texts that the sources have now.

    template_current.py TEMPLATE.ts COLLECTED.ts

COLLECTED is what the build's lupdate found in the sources. Prints the texts that only one of
the two has and exits 1 when there are any.
"""
import sys
import xml.etree.ElementTree as ElementTree


def texts(catalogue):
    return {(context.findtext("name"), message.findtext("source"))
            for context in ElementTree.parse(catalogue).getroot().iter("context")
            for message in context.iter("message")}


template, collected = texts(sys.argv[1]), texts(sys.argv[2])
for context, text in sorted(collected - template):
    print(f"not in the template: {context}: {text!r}")
for context, text in sorted(template - collected):
    print(f"no longer in the sources: {context}: {text!r}")
if template != collected:
    print("refresh it: cmake --build BUILD --target moneysock_update_template")
    sys.exit(1)
