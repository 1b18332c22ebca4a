#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the scalable icon draws the 32-pixel icon's picture, pixel for pixel.

    svg_matches_png.py ICON.svg ICON-32.png

The SVG is the icon tool's own form: one <rect> of height 1 per run of equal pixels in a row,
the transparent pixels left out. Each pixel of the PNG must be the colour of the rectangle
covering it, or transparent where none does.
"""
import os
import sys
import xml.dom.minidom

sys.dont_write_bytecode = True  # the source tree stays as it was
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_colours import pixels  # noqa: E402

svg_path, png_path = sys.argv[1:]
document = xml.dom.minidom.parse(svg_path).documentElement
size = int(document.getAttribute("width"))
if document.getAttribute("viewBox") != f"0 0 {size} {size}":
    raise SystemExit(f"{svg_path}: the view box is {document.getAttribute('viewBox')}")
drawn = {}
for rect in document.getElementsByTagName("rect"):
    x, y = int(rect.getAttribute("x")), int(rect.getAttribute("y"))
    width, height = int(rect.getAttribute("width")), int(rect.getAttribute("height"))
    colour = bytes.fromhex(rect.getAttribute("fill")[1:]) + b"\xff"
    for dy in range(height):
        for dx in range(width):
            drawn[(x + dx, y + dy)] = colour
expected = list(pixels(png_path))
if len(expected) != size * size:
    raise SystemExit(f"{png_path} is not {size} x {size}")
for index, pixel in enumerate(expected):
    at = (index % size, index // size)
    want = pixel if pixel[3] != 0 else None
    if drawn.get(at) != want:
        raise SystemExit(f"pixel {at}: the SVG draws {drawn.get(at)}, the PNG holds {pixel}")
