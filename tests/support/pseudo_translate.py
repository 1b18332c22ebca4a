#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a pseudo-translation of a Qt catalogue: every text wrapped in markers.

    pseudo_translate.py SOURCE.ts OUTPUT.ts LANGUAGE

Each message's translation becomes its source text between U+27E6 and U+27E7 ("&File" ->
"⟦&File⟧"), so that a window shown in LANGUAGE shows at a glance which of its texts went
through the translation and which did not; access keys and the %1 places stay as they were.
"""
import sys
import xml.etree.ElementTree as ElementTree

OPEN, CLOSE = "\u27e6", "\u27e7"


def main(source, output, language):
    tree = ElementTree.parse(source)
    root = tree.getroot()
    root.set("language", language)
    for message in root.iter("message"):
        text = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ElementTree.SubElement(message, "translation")
        translation.attrib.pop("type", None)  # finished: lrelease keeps it
        if message.get("numerus") == "yes":
            for form in list(translation):
                translation.remove(form)
            for _ in range(2):
                ElementTree.SubElement(translation, "numerusform").text = OPEN + text + CLOSE
        else:
            translation.text = OPEN + text + CLOSE
    tree.write(output, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
