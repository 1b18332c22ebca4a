#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the running program through the AT-SPI bus as a screen reader does, and drives it.

   check_tree.py        (the program runs on the same session bus, with its ledger at $12.34)

With MONEYSOCK_SCREEN_GRAB naming the screen grab tool, the History window's pixels are read
back from the X server too.

Prints one line per failed check and exits 1 when any failed."""

import datetime
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)
    return condition


def pump(seconds, until=lambda: False):
    """Runs the event loop for up to the given time, or until the condition holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)
    while context.pending():
        context.iteration(False)
    return until()


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_window(name, seconds=60):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
            if app is None or app.name != "moneysock":
                continue
            for window in (app.getChildAtIndex(i) for i in range(app.childCount)):
                if window is not None and window.name == name:
                    found.append(window)
                    return True
        return False

    pump(seconds, look)
    return found[0] if found else None


def only(nodes, what):
    nodes = list(nodes)
    check(len(nodes) == 1, f"{what}: {len(nodes)} found")
    return nodes[0] if nodes else None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "Toggle", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    failures.append(f"{node.name}: no press action in {names}")


main = find_window("Moneysock")
if main is None:
    print("FAIL: no main window on the accessibility bus", file=sys.stderr)
    sys.exit(1)
check(main.getRoleName() == "frame", f"main window role {main.getRoleName()}")
controls = list(descendants(main))

# The entry boxes are named exactly as their labels read.
boxes = [c.name for c in controls if c.getRole() == pyatspi.ROLE_TEXT]
check(boxes == ["Nickels", "Dimes", "Quarters", "Half-Dollars", "Dollars"],
      f"entry box names {boxes}")

# The balance is labelled by its heading.
balance = only((c for c in controls if c.name == "$12.34"), "the balance")
if balance is not None:
    labels = [r.getTarget(0).name for r in balance.getRelationSet()
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    check(labels == ["Balance"], f"balance labelled by {labels}")

# The date line reads as one text with the whole date: exactly one showing label holds any
# part of it, and it holds the whole date.
today = datetime.date.today()
date = f"{today:%B} {today.day}, {today.year}"
shown_labels = [c.name for c in controls if c.getRole() == pyatspi.ROLE_LABEL and showing(c)]
parts = (f"{today:%B}", ",", str(today.day), str(today.year))
date_labels = [name for name in shown_labels if any(part in name for part in parts)]
check(date_labels == [date], f"the date line {date!r} reads as {date_labels}")

# Show Time and Show Date are menu items (a screen reader passes over any other role in a menu)
# that say whether they carry their check mark. (That they can carry one Qt 6.4's bridge does
# not pass on; the window's own test reads it from Qt.)
view = [c for c in controls
        if c.getRole() == pyatspi.ROLE_MENU_ITEM and c.name in ("Show Time", "Show Date")]
entries = {c.name: c.getState().contains(pyatspi.STATE_CHECKED) for c in view}
check(entries == {"Show Time": False, "Show Date": True}, f"checkable entries {entries}")

# The hidden clock is silent; the shown one tells each new time.
clock = only((c for c in controls if c.description == "Clock"), "the clock")
name_changes = []


def on_name(event):
    if event.source is not None and event.source.description == "Clock":
        name_changes.append(event.source.name)


pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
pump(1.3)
check(name_changes == [], f"the hidden clock sent {len(name_changes)} name changes")
show_time = next((c for c in view if c.name == "Show Time"), None)
if show_time is not None:
    press(show_time)
    check(pump(60, lambda: show_time.getState().contains(pyatspi.STATE_CHECKED)),
          "Show Time is not checked after choosing it")
    check(pump(60, lambda: len(name_changes) >= 2), "the shown clock tells no new time")
    press(show_time)
    pump(0.5)
    name_changes.clear()
    pump(1.3)
    check(name_changes == [], f"the clock hidden again sent {len(name_changes)} name changes")

# After Add and Subtract a notification appears that carries the new balance.
announced = []


def on_showing(event):
    if event.detail1 == 1 and event.source is not None and \
            event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        announced.append(event.source.name)


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
entry = {c.name: c for c in controls if c.getRole() == pyatspi.ROLE_TEXT}
entry["Dollars"].queryEditableText().setTextContents("3")
entry["Quarters"].queryEditableText().setTextContents("2")
buttons = {c.name: c for c in controls if c.getRole() == pyatspi.ROLE_PUSH_BUTTON}
for button, after in (("Add", "$15.84"), ("Subtract", "$12.34")):
    announced.clear()
    press(buttons[button])
    check(pump(60, lambda: bool(announced)), f"{button}: nothing announced")
    check(announced[:1] == [f"Balance {after}"], f"{button}: announced {announced}")

# The coin tally window is an application window too, its boxes named as their labels, and
# read-only: they say so, and not that they can be edited.
press(buttons["Click here to show Vizi Rida"])
tally = find_window("ViziRida")
if check(tally is not None, "no coin tally window on the bus"):
    check(tally.getRoleName() == "frame", f"tally window role {tally.getRoleName()}")
    boxes = [c for c in descendants(tally) if c.getRole() == pyatspi.ROLE_TEXT]
    names = [c.name for c in boxes]
    check(sorted(names) == sorted(["Dollars", "Half-Dollars", "Quarters", "Dimes", "Nickels"]),
          f"tally box names {names}")
    for box in boxes:
        states = box.getState()
        check(states.contains(pyatspi.STATE_READ_ONLY)
              and not states.contains(pyatspi.STATE_EDITABLE),
              f"tally box {box.name}: read-only {states.contains(pyatspi.STATE_READ_ONLY)}, "
              f"editable {states.contains(pyatspi.STATE_EDITABLE)}")

# The interest calculator and the calendar are application windows (frames) as well.
for opener, caption in ((buttons["Interest Calculator"], "Interest Calculation"),
                        (next((c for c in controls if c.name == "Calender"
                               and c.getRole() == pyatspi.ROLE_MENU_ITEM), None), "Calender")):
    if not check(opener is not None, f"nothing opens {caption}"):
        continue
    press(opener)
    window = find_window(caption)
    if check(window is not None, f"no {caption} window on the bus"):
        check(window.getRoleName() == "frame", f"{caption} window role {window.getRoleName()}")

def check_history_pixels(window, chart, table, grab):
    """The window as the X server shows it: the balance line crosses most of the chart's width
    in a colour of its own (the palette's highlight, far bluer than the greys of the axes and
    the grid), and the table's rows are drawn in dark text."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "packaging"))
    import png_colours

    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^History$"],
                           capture_output=True, text=True).stdout.split()
    if not check(len(found) == 1, f"History windows on the X server: {found}"):
        return
    picture = os.path.join(os.environ.get("HOME", "/tmp"), "history.png")
    subprocess.run([grab, picture, found[0]], check=True)
    width, _ = png_colours.size(picture)
    rows = []
    row = []
    for pixel in png_colours.pixels(picture):
        row.append(pixel)
        if len(row) == width:
            rows.append(row)
            row = []

    origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def area(node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x - origin.x, box.y - origin.y, box.width, box.height

    x0, y0, w, h = area(chart)
    crossed = sum(1 for x in range(x0, x0 + w) if any(
        p[2] > p[0] + 60 and p[2] > 150 for p in (rows[y][x] for y in range(y0, y0 + h))))
    check(crossed >= w // 2, f"the balance line crosses {crossed} of the chart's {w} columns")
    x0, y0, w, h = area(table)
    ink = sum(1 for y in range(y0, y0 + h) for p in rows[y][x0:x0 + w] if max(p[:3]) < 90)
    check(ink >= 500, f"{ink} dark text pixels in the table")


# View > History opens the History window: its table with its column headers, every cell read
# as its text under its header, the newest booking first, and the chart in words.
history_entry = only((c for c in controls if c.getRole() == pyatspi.ROLE_MENU_ITEM
                      and c.name == "History"), "the History menu entry")
focused = []


def on_focus(event):
    if event.detail1 == 1 and event.source is not None:
        focused.append((event.source.getRole(), event.source.name))


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
if history_entry is not None:
    press(history_entry)
history = find_window("History")
if check(history is not None, "no History window on the bus"):
    check(history.getRoleName() == "frame", f"History window role {history.getRoleName()}")
    parts = list(descendants(history))
    table = only((c for c in parts if c.getRole() == pyatspi.ROLE_TABLE), "the bookings table")
    if table is not None:
        check(table.name == "Bookings", f"table name {table.name!r}")
        grid = table.queryTable()
        headers = [grid.getColumnHeader(i).name for i in range(grid.nColumns)]
        check(headers == ["Date and time", "Operation", "Dollars", "Half-Dollars", "Quarters",
                          "Dimes", "Nickels", "Amount", "Balance"], f"column headers {headers}")
        # The three rows of the ledger's history, the Outside change that the start recorded
        # (the history ends at $15.65, Bank.dat holds $12.34), and the Add and the Subtract
        # above, stamped with the time they were made.
        check(grid.nRows == 6, f"{grid.nRows} rows")
        newest = [grid.getAccessibleAt(0, i).name for i in range(grid.nColumns)]
        check(re.fullmatch(r"\d{1,2}/\d{1,2}/\d{2} \d{1,2}:\d{2} [AP]M", newest[0]) is not None
              and newest[1:] == ["Withdrawal", "-3", "0", "-2", "0", "0", "-$3.50", "$12.34"],
              f"newest row {newest}")
        # The focus comes to the table and then to its current cell, the newest booking's
        # first: a screen reader reads the row of the last one it is told of.
        newest_first = (pyatspi.ROLE_TABLE_CELL, newest[0])
        check(pump(10, lambda: focused[-1:] == [newest_first]),
              f"the focus did not end on the newest booking: {focused}")
    chart = only((c for c in parts if c.getRole() == pyatspi.ROLE_CHART), "the chart")
    if chart is not None:
        check(chart.name == "Balance over time", f"chart name {chart.name!r}")
        today = datetime.date.today()
        check(chart.description == "Balance from $0.00 on December 1, 2026 to $12.34 on "
              f"{today:%B} {today.day}, {today.year}; highest $20.00 on December 20, 2026; "
              "lowest $0.00 on December 1, 2026.", f"chart description {chart.description!r}")
    grab = os.environ.get("MONEYSOCK_SCREEN_GRAB")
    if grab and chart is not None and table is not None:
        check_history_pixels(history, chart, table, grab)
    close = only((c for c in parts if c.getRole() == pyatspi.ROLE_PUSH_BUTTON), "Close")
    if close is not None:
        check(close.name == "Close", f"close button {close.name!r}")

print("passed" if not failures else f"{len(failures)} checks failed")
sys.exit(1 if failures else 0)
