#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Judges a screen picture of the main window, by its pixels.

    check_screen.py DPI closed|open PICTURE.ppm X Y WIDTH HEIGHT

X, Y, WIDTH and HEIGHT are the window's client area on the screen (the menu bar and the
inside below it). The inside is 8580 x 7170 twips, a pixel being 1440 / DPI twips: the
window is that wide, and the inside fills its lower part in the form's grey. With the View
menu open, the part of the screen under the menu's title holds the drop-down: mostly the
form's grey, black entries, and the navy mark on the chosen entry. Exits 1 with the reason
when the picture is not so.
"""
import collections
import sys

GREY = (224, 224, 224)
NAVY = (0, 0, 128)


def twips(value, dpi):
    return (value * dpi + 720) // 1440


def main():
    dpi, state, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    x, y, width, height = (int(v) for v in sys.argv[4:8])
    inside = (twips(8580, dpi), twips(7170, dpi))
    if width != inside[0] or height <= inside[1]:
        sys.exit(f"the window is {width}x{height}, its inside is {inside[0]}x{inside[1]}")
    with open(path, "rb") as f:
        data = f.read()
    # A binary PPM: "P6", width, height, the largest value (255), one blank, then RGB bytes.
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    screen_width = int(fields[1])
    pixels = fields[4]

    def at(px, py):
        i = 3 * (py * screen_width + px)
        return tuple(pixels[i:i + 3])

    def area(left, top, right, bottom):
        return [at(px, py) for py in range(top, bottom) for px in range(left, right)]

    top = y + height - inside[1]
    # A band of the inside's lower left corner, below the buttons: the form itself.
    form = collections.Counter(area(x + inside[0] // 20, top + twips(6600, dpi),
                                    x + inside[0] // 3, top + twips(6900, dpi)))
    if form.most_common(1)[0][0] != GREY:
        sys.exit(f"the form is {form.most_common(1)[0][0]}, not the grey {GREY}")
    if state == "closed":
        return
    # The drop-down: right under the menu bar, from the View title's left on.
    menu = collections.Counter(area(x + inside[0] * 9 // 100, top + 3,
                                    x + inside[0] * 3 // 10, top + twips(1000, dpi)))
    commonest = menu.most_common(1)[0][0]
    black = sum(n for c, n in menu.items() if max(c) <= 60)
    navy = menu[NAVY]
    if commonest != GREY or black < 20 or navy < 50:
        sys.exit(f"no drop-down in the form's face under View: commonest {commonest}, "
                 f"{black} black and {navy} navy pixels")


main()
