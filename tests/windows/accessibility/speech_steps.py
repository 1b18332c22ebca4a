#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Drives the program from the keyboard under the Orca screen reader and checks, step by step,
what Orca hands to speech.

   speech_steps.py PROGRAM WORK

Runs inside a private session bus and X server (speech_test.sh makes them), as the user who
owns WORK's directories: the ledger (at $12.34), the speech server's settings (speechd) and the
logs. Starts the window manager, the accessibility bus, the speech server, Orca and the
program, and stops each of them again, whatever happens.
Prints each step, and for a step whose speech does not come what Orca said instead; exits 1
when a step failed."""

import datetime
import os
import re
import signal
import subprocess
import sys
import threading
import time
import tty

PROGRAM, WORK = sys.argv[1], sys.argv[2]
# What a step may wait for its speech: long enough for a loaded two-core machine, short
# enough that a silent step fails inside the test's time.
PATIENCE = 20
SKIP = 77


class Speech:
    """What Orca hands to its speech server, read from its debug log as it is written. The log
    goes to a terminal, which Orca's Python writes to line by line (to a file it writes a block
    at a time, a step late)."""

    # SPEECH OUTPUT: 'Dollars text.'{'established': False}, or without the voice's settings
    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")

    def __init__(self, path):
        self.spoken = []
        self.seen = 0
        self.lock = threading.Condition()
        self.master, slave = os.openpty()
        tty.setraw(slave)
        self.terminal = os.ttyname(slave)
        self.log = open(path, "wb")
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.log.write(data)
            self.log.flush()
            pending += data
            *lines, pending = pending.split(b"\n")
            with self.lock:
                for line in lines:
                    found = self.LINE.search(line.decode("utf-8", "replace"))
                    if found:
                        self.spoken.append(found.group(1).strip())
                self.lock.notify_all()

    def mark(self):
        """Forgets what was spoken so far: the next wait looks only at what comes later."""
        with self.lock:
            self.seen = len(self.spoken)

    def wait_for(self, *expected, give_up=lambda: False):
        """Waits until Orca has spoken each expected utterance, in this order, since the mark;
        other utterances may come between them. Returns what was spoken meanwhile and whether
        all came."""
        deadline = time.monotonic() + PATIENCE
        with self.lock:
            start = self.seen
            while True:
                heard = self.spoken[start:]
                rest = list(expected)
                for utterance in heard:
                    if rest and utterance == rest[0]:
                        rest.pop(0)
                if not rest:
                    self.seen = len(self.spoken)
                    return heard, True
                left = deadline - time.monotonic()
                if left <= 0 or give_up():
                    return heard, False
                self.lock.wait(min(left, 0.5))


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def chord(modifier, letter):
    # As a hand does, the modifier held down a moment before and after the key: an Alt let go
    # at once closes the menu that its chord opened.
    for command in (["keydown", modifier], ["key", letter], ["keyup", modifier]):
        subprocess.run(["xdotool", *command], check=True)
        time.sleep(0.2)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)


def spoken_date(day):
    return f"{day:%A}, {day:%B} {day.day}, {day.year}."


def steps(today):
    """Each step: what it does, the keys, and what Orca must say after them."""
    tomorrow = today + datetime.timedelta(days=1)
    week_on = tomorrow + datetime.timedelta(days=7)
    tab = lambda: key("Tab")
    back = lambda: key("shift+Tab")
    return [
        # The History window on its one booking, the ledger's opening (speech_test.sh writes
        # it, in step with the ledger, so the start adds no row of its own).
        ("Alt+V opens the View menu for History", lambda: chord("alt", "v"), ["Calender."]),
        ("Down to Interest Calculator", lambda: key("Down"), ["Interest Calculator."]),
        ("Down to History", lambda: key("Down"), ["History."]),
        ("Return opens the History window; the newest booking is read",
         lambda: key("Return"),
         ["History frame.", "Bookings.", "12/1/26 9:00 AM.", "Opening.", "10.", "4.", "0.", "5.",
          "20.", "$12.34.", "$12.34."]),
        ("Right reads the next cell with its column's header", lambda: key("Right"),
         ["Operation column header Opening."]),
        ("Tab to Close", tab, ["Close push button."]),
        ("Escape closes the History window", lambda: key("Escape"),
         ["Moneysock frame.", "Dollars text."]),
        ("Tab to Half-Dollars: the first focus on a box", tab, ["Half-Dollars text."]),
        ("Tab to Quarters", tab, ["Quarters text."]),
        ("Tab to Dimes", tab, ["Dimes text."]),
        ("Tab to Nickels", tab, ["Nickels text."]),
        ("Tab to Add", tab, ["Add push button."]),
        ("Tab to Subtract", tab, ["Subtract push button."]),
        ("Tab to Exit", tab, ["Exit push button."]),
        ("Tab to the coin tally button", tab, ["Click here to show Vizi Rida push button."]),
        ("Tab to the calculator button", tab, ["Interest Calculator push button."]),
        ("Tab round to Dollars", tab, ["Dollars text."]),
        ("type 3 into Dollars", lambda: type_text("3"), ["3"]),
        ("Tab away and back: the box reads what it holds",
         lambda: (tab(), time.sleep(0.3), back()), ["Half-Dollars text.", "Dollars text.",
                                                     "3 selected."]),
        ("Ctrl+A deposits", lambda: chord("ctrl", "a"), ["notification Balance $15.34."]),
        ("Ctrl+S withdraws", lambda: chord("ctrl", "s"), ["notification Balance $12.34."]),
        ("Alt+V opens the View menu", lambda: chord("alt", "v"), ["Calender."]),
        ("Down to Interest Calculator", lambda: key("Down"), ["Interest Calculator."]),
        ("Down to History", lambda: key("Down"), ["History."]),
        ("Down to Show Time", lambda: key("Down"), ["Show Time."]),
        ("Down to Show Date", lambda: key("Down"), ["Show Date checked."]),
        ("Escape twice leaves the menu", lambda: (key("Escape"), time.sleep(0.3), key("Escape")),
         ["Dollars text."]),
        ("Shift+Tab twice to the coin tally button",
         lambda: (back(), time.sleep(0.3), back()),
         ["Interest Calculator push button.", "Click here to show Vizi Rida push button."]),
        ("Space opens the coin tally window", lambda: key("space"),
         ["ViziRida frame.", "Dollars read only text.", "10."]),
        ("Tab to the half-dollar count", tab, ["Half-Dollars read only text.", "4 selected."]),
        ("Tab to the quarter count", tab, ["Quarters read only text.", "0 selected."]),
        ("Tab to the dime count", tab, ["Dimes read only text.", "5 selected."]),
        ("Tab to the nickel count", tab, ["Nickels read only text.", "20 selected."]),
        ("Tab to the return button", tab, ["Return push button."]),
        ("Space closes the tally window", lambda: key("space"),
         ["Click here to show Vizi Rida push button."]),
        ("Tab and Space open the calculator", lambda: (tab(), time.sleep(0.3), key("space")),
         ["Interest Calculation frame.", "Interest rate (8 for 8%): text."]),
        ("Tab to the term", tab, ["Term (annual periods): text."]),
        ("Tab to the investment", tab, ["Investment Amount: text."]),
        ("Tab to the ending investment", tab, ["Ending Investment: read only text."]),
        ("Tab to Compute Interest", tab, ["Compute Interest push button."]),
        ("Space with no entries asks for the rate", lambda: key("space"),
         ["alert Moneysock.", "Enter a value for the rate.", "OK push button."]),
        ("Enter closes the message; the focus is in the rate", lambda: key("Return"),
         ["Interest rate (8 for 8%): text."]),
        ("Alt+R closes the calculator", lambda: chord("alt", "r"),
         ["Interest Calculator push button."]),
        ("View > Calender opens the calendar on today",
         lambda: (chord("alt", "v"), time.sleep(0.5), key("Return")),
         ["Calender frame.", spoken_date(today)]),
        ("Right moves a day on", lambda: key("Right"), [spoken_date(tomorrow)]),
        ("Down moves a week on", lambda: key("Down"), [spoken_date(week_on)]),
        ("Tab leaves the grid", tab, ["Previous month push button."]),
        ("Tab to the next month", tab, ["Next month push button."]),
        ("Tab back into the grid", tab, [spoken_date(week_on)]),
        ("Escape closes the calendar", lambda: key("Escape"),
         ["Interest Calculator push button."]),
    ]


def until(condition, seconds=PATIENCE):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def accessibility_bus_answers():
    # A screen reader that asks before the launcher has its name gives up at once.
    asked = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                            "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return asked.returncode == 0


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           stdout=subprocess.PIPE, text=True)
    return found.stdout.split()


def start_orca(start, speech):
    """Starts Orca once no other Orca of this user runs (one would stop it at its start) and
    waits until it speaks."""
    if not until(lambda: not other_orcas(), seconds=60):
        print("another Orca of this user keeps running", file=sys.stderr)
        return False
    orca = start("orca", ["orca", "--debug-file=" + speech.terminal])
    _, ready = speech.wait_for("Screen reader on.", give_up=lambda: orca.poll() is not None)
    return ready


def main():
    # Stopped from outside, the steps still stop what they started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    env = dict(os.environ, LC_ALL="en_US.UTF-8", LANG="en_US.UTF-8")
    children = []
    speech = None

    def start(name, command, **options):
        out = open(os.path.join(WORK, "logs", name + ".log"), "w")
        child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, env=env, **options)
        children.append((name, child))
        return child

    failures = 0
    try:
        start("openbox", ["openbox", "--sm-disable"])
        start("at-spi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        if not until(accessibility_bus_answers):
            print("FAIL: the accessibility bus did not start", file=sys.stderr)
            return 1
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher",
                              "speechd.sock")
        os.makedirs(os.path.dirname(socket), exist_ok=True)
        start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                    "--config-dir", os.path.join(WORK, "speechd"),
                                    "--socket-path", socket,
                                    "--log-dir", os.path.join(WORK, "logs")])
        speech = Speech(os.path.join(WORK, "logs", "orca-debug.log"))
        if not start_orca(start, speech):
            print("FAIL: Orca did not start", file=sys.stderr)
            return SKIP if other_orcas() else 1
        speech.mark()
        today = datetime.date.today()
        start("program", [PROGRAM], cwd=os.path.join(WORK, "ledger"))
        print("step: the program starts")
        heard, ok = speech.wait_for("Moneysock frame.", "Dollars text.")
        if not ok:
            print(f"FAIL: the program's start: Orca said {heard}", file=sys.stderr)
            return 1
        for what, action, expected in steps(today):
            print("step: " + what)
            speech.mark()
            action()
            heard, ok = speech.wait_for(*expected)
            if not ok:
                failures += 1
                print(f"FAIL: {what}: expected {expected}, Orca said {heard}", file=sys.stderr)
                break
        return 1 if failures else 0
    finally:
        for name, child in reversed(children):
            if child.poll() is None:
                child.terminate()
        for name, child in reversed(children):
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                # Orca can hang in its own shutdown; nothing of it is needed any more.
                child.kill()
                child.wait()


if __name__ == "__main__":
    sys.exit(main())
