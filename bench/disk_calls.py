# SPDX-License-Identifier: MIT
"""The calls that change the disk in one booking, taken from an strace log of the program.

    DiskCalls(trace_lines, directory, since_realtime_ns) -> list of lines for
    moneysock_syscall_replay

The log must come from `strace -ttt -y -xx -s 65536` on the program's main thread. Kept: every
creation, write, mode change, truncation, sync, rename and removal inside `directory` from the
moment given (the booking's key press) to the return of its last sync, and the open and close of
each descriptor such a call used. The replay starts from a copy of the directory as the
recording left it. Left out: reads, stats, access checks, and opens whose
descriptor changed nothing; they are what the program does on top of the floor. Paths come out
relative to `directory`; a call outside it, or one the replay cannot make, raises ValueError.
"""
import os
import re

_LINE = re.compile(r"^(\d+)\.(\d+) (\w+)\((.*)\) = (-?\d+)")
_HEX = re.compile(r"\\x([0-9a-f]{2})")
_FD = re.compile(r"^(-?\d+)<(.*)>$")
_CHANGING = {"write", "fchmod", "fsync", "fdatasync", "ftruncate"}


def _text(argument):
    """A quoted, hex-escaped strace string as text."""
    return bytes(int(h, 16) for h in _HEX.findall(argument)).decode("utf-8", "surrogateescape")


def _split(arguments):
    return [a.strip() for a in arguments.split(", ")]


def _flags(symbols):
    value = 0
    for name in symbols.split("|"):
        value |= int(name, 0) if name[0].isdigit() else getattr(os, name)
    return value


def DiskCalls(trace_lines, directory, since_realtime_ns):
    root = os.path.realpath(directory)

    def relative(path):
        path = os.path.normpath(path)
        if path != root and not path.startswith(root + os.sep):
            raise ValueError(f"a call outside the ledger directory: {path}")
        return os.path.relpath(path, root)

    def at(dirfd, path):
        path = _text(path)
        if os.path.isabs(path) or dirfd == "AT_FDCWD":
            return relative(path)
        match = _FD.match(dirfd)
        return relative(os.path.join(_text(match.group(2)), path))

    def descriptor(argument):
        match = _FD.match(argument)
        if match is None:
            raise ValueError(f"a descriptor without its path: {argument}")
        return int(match.group(1)), _text(match.group(2))

    calls = []  # [text, kept]: an open is kept once its descriptor changes something
    opens = {}  # descriptor -> the index of its open in calls
    last_sync = -1
    for line in trace_lines:
        match = _LINE.match(line)
        if match is None:
            continue
        seconds, micros, name, arguments, result = match.groups()
        if int(seconds) * 10**9 + int(micros.ljust(6, "0")[:6]) * 1000 < since_realtime_ns:
            continue
        args = _split(arguments)
        if name in ("openat", "open") and int(result) >= 0:
            dirfd, path = ("AT_FDCWD", args[0]) if name == "open" else (args[0], args[1])
            flags = args[1] if name == "open" else args[2]
            mode = args[-1] if len(args) > (2 if name == "open" else 3) else "0"
            try:
                target = at(dirfd, path)
            except ValueError:
                continue  # a file elsewhere (a library, a font): not the booking's
            opens[int(result)] = len(calls)
            # A creation changes the directory by itself, written to or not (the history's
            # length mark is such an empty file).
            created = (_flags(flags) & os.O_CREAT) != 0
            calls.append([f"open {int(result)} {_flags(flags)} {int(mode, 8)} {target}", created])
        elif name in _CHANGING or name in ("close", "pwrite64", "writev"):
            fd, _ = descriptor(args[0])
            if fd not in opens:
                continue  # the X connection, a pipe, a file opened before the booking
            opened = calls[opens[fd]]
            if name in ("pwrite64", "writev"):
                raise ValueError(f"a call the replay cannot make: {line.strip()}")
            if name == "close":
                calls.append([f"close {fd}", opened[1]])
                del opens[fd]
                continue
            opened[1] = True
            if name == "write":
                data = _text(args[1]).encode("utf-8", "surrogateescape").hex()
                calls.append([f"write {fd} {data}", True])
            elif name in ("fchmod", "ftruncate"):
                number = int(args[1], 8) if name == "fchmod" else int(args[1])
                calls.append([f"{name} {fd} {number}", True])
            else:
                calls.append([f"{name} {fd}", True])
                last_sync = len(calls)
        elif name in ("rename", "renameat", "renameat2") and int(result) == 0:
            if name == "rename":
                old, new = relative(_text(args[0])), relative(_text(args[1]))
            else:
                if name == "renameat2" and args[4] != "0":
                    raise ValueError(f"a rename the replay cannot make: {line.strip()}")
                old, new = at(args[0], args[1]), at(args[2], args[3])
            calls.append([f"rename {old} {new}", True])
        elif name in ("unlink", "unlinkat") and int(result) == 0:
            path = relative(_text(args[0])) if name == "unlink" else at(args[0], args[1])
            calls.append([f"unlink {path}", True])
        elif name in ("link", "linkat", "symlink", "symlinkat", "mkdir", "mkdirat"):
            if root in _text(arguments):
                raise ValueError(f"a call the replay cannot make: {line.strip()}")
    if last_sync < 0:
        raise ValueError("the trace holds no sync after the key press")
    return [text for text, kept in calls[:last_sync] if kept]
