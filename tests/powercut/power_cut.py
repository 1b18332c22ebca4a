#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Power cuts on real file systems.

Boots Debian's kernel in QEMU with the ledger guest (power_cut_guest.cpp) as its only program,
once on a disk formatted ext4 and once on one formatted XFS, both opened with the host's cache
off (cache=none: O_DIRECT on the image, the guest's flushes reach the image file). The guest
deposits a dollar at a time; the host kills QEMU (SIGKILL) at a random moment, starts the guest
again on the same disk, and checks what the program's own start recovers: both files parse,
the pair is the one before the deposit that was cut or the one after it, never a mix, no
deposit whose "done" line had reached the host is lost, and a History.csv beside the pair holds
one whole row per deposit on it.

Each cut is followed by a start of the guest on the same disk. Under KVM that is a boot of the
kernel. Under QEMU's own emulation (where KVM is missing or itself emulated) a boot takes some
seconds, so the kernel boots once and the machine is saved the moment the guest has loaded its
drivers, before it has touched any disk; every start then resumes that saved machine with the
disk as the last cut left it. Either way each start mounts the file system afresh (journal or
log replay included) and opens the ledger as a start of the program does.

    power_cut.py GUEST BUILD_DIR

Runs only when asked (CI=true or MONEYSOCK_TEST_POWERCUT=1); exits 77 (skipped) otherwise.
MONEYSOCK_POWERCUT_CUTS sets the cuts per file system (200), MONEYSOCK_POWERCUT_ACCEL the
accelerator (kvm or tcg; by default kvm when the processor shows hardware virtualisation and a
boot under it is quick), MONEYSOCK_POWERCUT_START how each start begins (boot or saved; by
default boot under KVM and saved under emulation), MONEYSOCK_POWERCUT_SEED the random moments.
MONEYSOCK_POWERCUT_FAULT=no-syncs makes the guest's ledger skip its syncs, to see the test fail
as it must when the commit is not durable.
"""

import collections
import ctypes
import json
import os
import random
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback

SKIP = 77
FILE_SYSTEMS = ("ext4", "xfs")
# Both disks have the same size, so that the saved machine fits either; XFS wants 300 MB.
DISK_BYTES = 320 << 20
KERNEL_PACKAGE = "linux-image-cloud-amd64"
# The drivers the guest loads: the virtio disk on the PCI bus, and XFS (ext4 is built in).
MODULES = (
    "drivers/virtio/virtio.ko",
    "drivers/virtio/virtio_ring.ko",
    "drivers/virtio/virtio_pci_legacy_dev.ko",
    "drivers/virtio/virtio_pci_modern_dev.ko",
    "drivers/virtio/virtio_pci.ko",
    "drivers/block/virtio_blk.ko",
    "lib/libcrc32c.ko",
    "fs/xfs/xfs.ko",
)
# What the ledger directory may hold once the program has opened it.
LEDGER_FILES = {"Bank.dat", "ViziRida.dat", "History.csv"}
FILE_SYSTEM_FILES = {"lost+found"}
# A run's longest wait for the guest: a start from the saved machine takes about a second
# under emulation; the limits only turn a hang into a failure.
LINE_TIMEOUT = 60
BOOT_TIMEOUT = 180
# A boot under a working KVM takes about a second; one that has not reached the guest by this
# time runs on an emulated KVM, and QEMU's own emulation is faster.
KVM_BOOT_TIMEOUT = 30
# The host waits for the guest in slices this long, so that it notices when it did not run
# itself for a while (the whole machine paused or starved): that time is reported with a
# silence, since it was no time in which the guest could answer.
WAIT_SLICE = 0.5
# QMP answers within milliseconds; a QEMU that does not answer in this time has hung.
QMP_TIMEOUT = 20


class Failure(Exception):
    pass


class Silence(Failure):
    """The guest said nothing for the line timeout, or its port closed."""


class MachineLost(Failure):
    """The resumed machine fell silent before the ledger ran (before "found"): for the disk it
    is one more cut at an early moment of the start."""

# A chain gives up after this many machines lost in a row on the same disk (a guest that fails
# on that disk every time), or this many in all.
MACHINES_LOST_IN_A_ROW = 3
MACHINES_LOST_IN_ALL = 20


# The test's own directories: one for the images, the saved machine and the logs, and one with
# a short path for the sockets (a socket's path has at most 107 bytes).
Work = collections.namedtuple("Work", ["directory", "sockets"])


def log(text):
    print(text, flush=True)


def die_with_parent():
    """In a child before it runs QEMU: a test killed on its time limit takes its guests with
    it, instead of leaving them depositing for ever."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def run(command, **options):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **options)


def fetch_kernel(cache):
    """Debian's cloud kernel and the modules the guest needs, unpacked into `cache` once, with
    apt-get download and dpkg-deb: nothing is installed on the machine."""
    kernel = os.path.join(cache, "vmlinuz")
    modules = os.path.join(cache, "modules")
    if os.path.exists(kernel) and all(
            os.path.exists(os.path.join(modules, os.path.basename(m))) for m in MODULES):
        return kernel, modules
    depends = run(["apt-cache", "depends", KERNEL_PACKAGE]).stdout
    match = re.search(r"Depends: (linux-image-\S+)", depends)
    if not match:
        raise Failure(f"apt-cache finds no kernel behind {KERNEL_PACKAGE}:\n{depends}")
    package = match.group(1)
    with tempfile.TemporaryDirectory(dir=os.path.dirname(cache)) as download:
        log(f"downloading {package}")
        try:
            run(["apt-get", "download", "-q", package], cwd=download)
        except subprocess.CalledProcessError as error:
            raise Failure(f"apt-get download {package} failed:\n{error.stdout}")
        deb = next(f for f in os.listdir(download) if f.endswith(".deb"))
        tree = os.path.join(download, "tree")
        run(["dpkg-deb", "-x", os.path.join(download, deb), tree])
        boot = os.path.join(tree, "boot")
        found = [f for f in os.listdir(boot) if f.startswith("vmlinuz-")]
        release = found[0][len("vmlinuz-"):]
        shutil.rmtree(cache, ignore_errors=True)
        os.makedirs(modules)
        for module in MODULES:
            shutil.copy(os.path.join(tree, "lib/modules", release, "kernel", module), modules)
        shutil.copy(os.path.join(boot, found[0]), kernel)
    return kernel, modules


def make_initramfs(work, guest, modules):
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "dev"))
    os.makedirs(os.path.join(root, "modules"))
    shutil.copy(guest, os.path.join(root, "init"))
    for module in os.listdir(modules):
        shutil.copy(os.path.join(modules, module), os.path.join(root, "modules"))
    image = os.path.join(work, "initramfs.cpio")
    names = run(["find", "."], cwd=root).stdout
    with open(image, "wb") as out:
        subprocess.run(["cpio", "-o", "-H", "newc", "--quiet"], cwd=root, input=names.encode(),
                       stdout=out, check=True)
    return image


def make_disk(path, file_system):
    with open(path, "wb") as disk:
        disk.truncate(DISK_BYTES)
    if file_system == "ext4":
        run(["mkfs.ext4", "-q", "-F", path])
    elif file_system == "xfs":
        run(["mkfs.xfs", "-q", "-f", path])


def choose_accelerator():
    wanted = os.environ.get("MONEYSOCK_POWERCUT_ACCEL")
    if wanted:
        return wanted
    # A /dev/kvm without the processor's own virtualisation is emulated underneath, and far
    # slower than QEMU's own emulation (a boot took minutes instead of seconds where measured).
    with open("/proc/cpuinfo") as cpuinfo:
        flags = set(re.findall(r"\b(vmx|svm)\b", cpuinfo.read()))
    return "kvm" if flags and os.access("/dev/kvm", os.R_OK | os.W_OK) else "tcg"


class Guest:
    """One QEMU process and the line stream from its guest."""

    def __init__(self, work, name, kernel, initramfs, disk, accelerator, incoming=None):
        """`work` is a Work: the console log goes to its directory, the sockets to its
        sockets' one."""
        self.console = os.path.join(work.directory, f"{name}-console.log")
        self.port = os.path.join(work.sockets, f"{name}-port.sock")
        self.qmp_path = os.path.join(work.sockets, f"{name}-qmp.sock")
        for path in (self.port, self.qmp_path):
            if os.path.exists(path):
                os.unlink(path)
        command = [
            # One processor, but room for a second: QEMU's emulation of a machine that can
            # only ever have one processor leaves out the guest's memory barriers, while the
            # emulated disk runs in another thread of QEMU. The disk's queue then loses a
            # completion now and then (the guest's driver and the device each read the
            # other's index before their own write is seen), and the guest waits for it for
            # ever. With a second possible processor the barriers stay in.
            "qemu-system-x86_64", "-accel", accelerator, "-m", "128", "-smp", "1,maxcpus=2",
            "-nodefaults", "-nographic", "-no-reboot", "-display", "none",
            "-kernel", kernel, "-initrd", initramfs,
            "-append", "console=ttyS0 panic=-1 quiet mitigations=off tsc=reliable no_timer_check",
            "-drive", f"file={disk},format=raw,if=virtio,cache=none",
            "-serial", f"file:{self.console}",
            "-chardev", f"socket,id=port,path={self.port},server=on,wait=on",
            "-serial", "chardev:port",
            "-qmp", f"unix:{self.qmp_path},server=on,wait=off",
            "-monitor", "none",
        ]
        if accelerator == "kvm":
            command[3:3] = ["-cpu", "host"]
        if incoming:
            command += ["-incoming", f"exec:cat {shlex.quote(incoming)}"]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        preexec_fn=die_with_parent)
        self.lines = []
        self.changed = threading.Condition()
        self.closed = False
        try:
            self.sock = self._connect(self.port)
            self.reader = threading.Thread(target=self._read, daemon=True)
            self.reader.start()
            if incoming:
                # A byte sent while the state loads would be overwritten by the saved port's.
                deadline = time.monotonic() + LINE_TIMEOUT
                while self.qmp("query-status")["status"] != "running":
                    if time.monotonic() > deadline:
                        raise Failure(f"the saved machine never ran: {self.qmp('query-status')}")
                    time.sleep(0.02)
        except BaseException:
            self.process.kill()
            self.process.wait()
            raise

    def _connect(self, path):
        deadline = time.monotonic() + LINE_TIMEOUT
        while True:
            if self.process.poll() is not None:
                raise Failure(f"QEMU ended with status {self.process.returncode}:\n"
                              + self.process.stdout.read().decode(errors="replace"))
            try:
                sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sock.connect(path)
                return sock
            except OSError:
                sock.close()
                if time.monotonic() > deadline:
                    raise Failure(f"QEMU never opened {path}")
                time.sleep(0.01)

    def _read(self):
        pending = b""
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            with self.changed:
                if not data:
                    self.closed = True
                    self.changed.notify_all()
                    return
                pending += data
                *complete, pending = pending.split(b"\n")
                self.lines += [line.decode(errors="replace") for line in complete]
                self.changed.notify_all()

    def wait_for(self, predicate, timeout=LINE_TIMEOUT):
        """Waits until predicate(lines) holds; fails on an error line, and with a Silence on an
        end or the timeout, saying what QEMU shows of the machine then."""
        started = time.monotonic()
        deadline = started + timeout
        woken = started
        host_stall = 0.0
        with self.changed:
            while not predicate(self.lines):
                errors = [line for line in self.lines if word_of(line) == "error"]
                if errors:
                    raise Failure(f"the guest reports: {errors[0]}\n{self.console_tail()}")
                now = time.monotonic()
                left = deadline - now
                if self.closed or left <= 0:
                    how = "its port closed after" if self.closed else "nothing came for"
                    raise Silence(f"the guest stopped talking after {self.lines[-3:]}: {how} "
                                  f"{now - started:.1f} s, in which the host itself did not run "
                                  f"for {host_stall:.1f} s at the most; "
                                  f"{self.machine_report()}\n{self.console_tail()}")
                self.changed.wait(min(left, WAIT_SLICE))
                now = time.monotonic()
                host_stall = max(host_stall, now - woken - WAIT_SLICE)
                woken = now

    def say(self, line):
        self.sock.sendall(line.encode() + b"\n")

    def qmp(self, command, **arguments):
        if not hasattr(self, "control"):
            control = self._connect(self.qmp_path)
            control.settimeout(QMP_TIMEOUT)
            self.control = control.makefile("rw")
            self._qmp_receive("the greeting", lambda reply: "QMP" in reply)
            self._qmp_send("qmp_capabilities")
        return self._qmp_send(command, **arguments)

    def _qmp_send(self, command, **arguments):
        try:
            self.control.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
            self.control.flush()
        except OSError as error:
            raise Failure(f"QMP {command}: QEMU does not listen ({error!r}); "
                          f"{self.ending()}") from error
        reply = self._qmp_receive(command, lambda reply: "return" in reply or "error" in reply)
        if "error" in reply:
            raise Failure(f"QMP {command}: {reply['error']}")
        return reply["return"]

    def _qmp_receive(self, what, wanted):
        """The next message that is `wanted`, skipping events."""
        reply = {}
        while not wanted(reply):
            try:
                line = self.control.readline()
            except OSError as error:
                raise Failure(f"QMP {what}: no answer from QEMU ({error!r})") from error
            if not line:
                raise Failure(f"QMP {what}: QEMU closed its monitor; {self.ending()}")
            reply = json.loads(line)
        return reply

    def ending(self):
        """How QEMU ended, once it has: its status and its output."""
        try:
            self.process.wait(QMP_TIMEOUT)
        except subprocess.TimeoutExpired:
            return "QEMU still runs"
        return (f"QEMU ended with status {self.process.returncode}: "
                + self.process.stdout.read().decode(errors="replace").strip())

    def monitor(self, command):
        return self.qmp("human-monitor-command", **{"command-line": command})

    def machine_report(self):
        """What QEMU shows of a machine whose guest fell silent, read just before it is cut:
        whether it runs, where the processor is and whether it halted to wait for an interrupt,
        the interrupts pending, the host port's serial registers and the disk's request
        counts."""
        if self.process.poll() is not None:
            return self.ending()
        try:
            status = self.qmp("query-status")["status"]
            registers = self.monitor("info registers")
            rip = re.search(r"RIP=(\S+)", registers)
            halted = re.search(r"HLT=1", registers)
            lapic = self.monitor("info lapic")
            pending = [line.strip() for line in lapic.splitlines()
                       if line.startswith(("IRR", "ISR", "Timer"))]
            ioapic = [line.strip() for line in self.monitor("info pic").splitlines()
                      if "IRR" in line]
            # The host port's interrupt enable and line status registers (the second port, at
            # 0x2f8): reading them takes no byte from its queue.
            port = {name: self.monitor(f"i /b {address:#x}").split("=")[-1].strip()
                    for name, address in (("IER", 0x2f9), ("LSR", 0x2fd))}
            disks = [(d["device"] or d.get("qdev", "?"), d["stats"]["rd_operations"],
                      d["stats"]["wr_operations"], d["stats"]["flush_operations"])
                     for d in self.qmp("query-blockstats")]
            queue = self.disk_queue_report()
        except (Failure, OSError, ValueError, KeyError) as error:
            return f"QMP did not tell the machine's state: {error!r}"
        return (f"QEMU's machine {status}, the processor at "
                f"{rip.group(1) if rip else '?'} {'halted' if halted else 'running'}; "
                f"local APIC {pending}; I/O APIC {ioapic}; host port {port}; disk reads, writes, "
                f"flushes {disks}; {queue}")

    def disk_queue_report(self):
        """The disk's request queue as the device and as the guest's memory show it: a request
        the guest made available that the device never took, or one the device used without
        the guest seeing it, tells where a lost request went."""
        device = "/machine/peripheral-anon/device[0]/virtio-backend"
        status = self.monitor(f"info virtio-queue-status {device} 0")
        fields = dict(re.findall(r"^\s*(\w+):[ \t]+(\S+)\s*?$", status, re.MULTILINE))
        if "avail" not in fields:
            return f"the disk's queue: {status.strip()}"
        size = int(fields["num"])
        avail, used = int(fields["avail"], 16), int(fields["used"], 16)

        def guest_word(address):
            return int(self.monitor(f"xp /1hx {address:#x}").split(":")[-1].strip(), 16)

        guest = {"avail idx": guest_word(avail + 2), "used idx": guest_word(used + 2),
                 "used event": guest_word(avail + 4 + 2 * size),
                 "avail event": guest_word(used + 4 + 8 * size)}
        device_side = {name: fields.get(name) for name in (
            "inuse", "last_avail_idx", "shadow_avail_idx", "used_idx", "signalled_used",
            "signalled_used_valid")}
        return f"the disk's queue: device {device_side}, guest memory {guest}"

    def cut(self):
        """The power cut: QEMU dies at once, with whatever its guest had not written."""
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.reader.join()
        self.sock.close()
        return list(self.lines)

    def console_tail(self):
        try:
            with open(self.console, errors="replace") as console:
                return "console:\n" + "".join(console.readlines()[-20:])
        except OSError:
            return "(no console output)"


def save_machine(work, kernel, initramfs, accelerator, timeout):
    """Boots once and saves the machine the moment its drivers are in; returns the state file
    and the boot's time."""
    blank = os.path.join(work.directory, "blank.img")
    with open(blank, "wb") as disk:
        disk.truncate(DISK_BYTES)
    state = os.path.join(work.directory, "machine.state")
    started = time.monotonic()
    guest = Guest(work, "boot", kernel, initramfs, blank, accelerator)
    try:
        guest.wait_for(lambda lines: "ready" in lines, timeout)
        booted = time.monotonic() - started
        # Saved running, so that a start from the state runs at once; the guest only waits.
        guest.qmp("migrate", uri=f"exec:cat > {shlex.quote(state)}")
        while guest.qmp("query-migrate").get("status") not in ("completed", "failed"):
            time.sleep(0.05)
        if guest.qmp("query-migrate")["status"] != "completed":
            raise Failure("saving the booted machine failed")
    finally:
        guest.cut()
    os.unlink(blank)
    return state, booted


def word_of(line):
    return line.partition(" ")[0]


def said(lines, word):
    return any(word_of(line) == word for line in lines)


def parse(lines):
    """A run's lines as (word, rest) pairs, in order."""
    events = []
    for line in lines:
        word, _, rest = line.partition(" ")
        events.append((word, rest))
    return events


class Chain:
    """The cuts on one disk, each run checked against what the runs before it reported."""

    def __init__(self, work, file_system, kernel, initramfs, state, accelerator, cuts, rng):
        """`state` is the saved machine to start from, None to boot each time."""
        self.work = work
        self.file_system = file_system
        self.kernel, self.initramfs, self.state = kernel, initramfs, state
        self.accelerator = accelerator
        self.cuts = cuts
        self.rng = rng
        self.disk = os.path.join(work.directory, f"{file_system}.img")
        make_disk(self.disk, file_system)
        # The balance the disk must hold lies between the last deposit that returned and the
        # last one that began.
        self.returned = 0
        self.begun = 0
        self.balance = 0
        self.runs = 0
        self.machines_lost = 0
        self.deposits = 0
        self.cut_in_deposit = {"old": 0, "new": 0}
        self.cut_between = 0
        self.cut_in_recovery = 0
        self.left_for_recovery = 0
        self.lost = 0
        self.history_checked = 0
        # The deposit that the last cut fell into, until the next start shows how it ended.
        self.cut_deposit = None
        self.failures = []
        self.seconds = 0.0

    def check_opened(self, events):
        found = dict(events)
        opened = found["opened"].split()
        bank, vizi = found["bytes"].split()
        files = set(found["files"].split())
        balance = opened[0]
        if not balance.isdigit():
            raise Failure(f"balance {balance!r} is not a whole number of dollars")
        expected = [balance, balance, "0", "0", "0", "0"]
        if opened != expected:
            raise Failure(f"the pair is torn: balance {balance}, counts {opened[1:]}")
        if bank != f"{balance}\\r\\n" or vizi != f"{balance}\\r\\n0\\r\\n0\\r\\n0\\r\\n0\\r\\n":
            raise Failure(f"the files' bytes are not the pair's: Bank.dat {bank}, "
                          f"ViziRida.dat {vizi}")
        if not files >= {"Bank.dat", "ViziRida.dat"} or files - LEDGER_FILES - FILE_SYSTEM_FILES:
            raise Failure(f"after the start the directory holds {sorted(files)}")
        n = int(balance)
        self.balance = n
        if "history" in found:
            self.check_history(found["history"].split(), n)
        if n < self.returned:
            self.lost += self.returned - n
            raise Failure(f"deposits {n + 1}..{self.returned} had returned and are lost")
        if n > self.begun:
            raise Failure(f"balance {n} is beyond the last deposit begun ({self.begun})")
        return n

    def check_history(self, history, n):
        """Every deposit on the pair has its one row, the first booking an opening row before
        it, and no row is torn or tells of a change the program did not make."""
        rows, bad_line, openings, deposits, outside, last = history
        self.history_checked += 1
        if bad_line != "0":
            raise Failure(f"History.csv's line {bad_line} is not a row")
        in_step = (deposits == str(n) and outside == "0"
                   and last == (str(n) if rows != "0" else "none")
                   and openings == ("1" if n else openings))
        if not in_step:
            raise Failure(f"History.csv ({rows} rows: {openings} opening, {deposits} deposits, "
                          f"{outside} outside changes, the last balance {last}) is not in step "
                          f"with the balance {n}")

    def one_run(self, final):
        """Starts the saved machine on the disk, checks what it opens, deposits and cuts; the
        final run only opens the ledger."""
        guest = Guest(self.work, self.file_system, self.kernel, self.initramfs, self.disk,
                      self.accelerator, incoming=self.state)
        in_recovery = False
        try:
            if self.state is None:
                guest.wait_for(lambda lines: "ready" in lines, BOOT_TIMEOUT)
            fault = os.environ.get("MONEYSOCK_POWERCUT_FAULT", "")
            guest.say(f"go {self.file_system} {fault}".rstrip())
            try:
                guest.wait_for(lambda lines: said(lines, "found"))
            except Silence as silence:
                if {word_of(line) for line in guest.lines} - {"ready", "mounting"}:
                    raise
                # Silent before "found": no code of the ledger had run in this start, so what
                # fell silent is the emulated machine (its disk or port), not the program; the
                # one such fault known, a disk completion lost for want of memory barriers, is
                # prevented where QEMU starts (maxcpus=2); the report says where any other stands.
                # The next start on the same disk checks everything as after any cut, so a lost
                # machine cannot hide a lost deposit; a guest that never gets through on this
                # disk fails the chain's limit.
                raise MachineLost(f"the machine fell silent before the ledger ran ({silence})"
                                  ) from silence
            found = next(line for line in guest.lines if word_of(line) == "found").split()[1:]
            if set(found) - LEDGER_FILES - FILE_SYSTEM_FILES:
                self.left_for_recovery += 1
                in_recovery = not final and self.rng.random() < 0.25
            if in_recovery:
                # A second cut, while the start recovers what the first one left.
                time.sleep(self.rng.uniform(0, 0.05))
            elif final:
                guest.wait_for(lambda lines: said(lines, "files"))
            else:
                guest.wait_for(lambda lines: said(lines, "done"))
                time.sleep(self.rng.uniform(0, 0.25))
            lines = guest.cut()
        except BaseException:
            guest.cut()
            raise
        events = parse(lines)
        words = [word for word, _ in events]
        if "error" in words:
            raise Failure(f"the guest reports: {lines[words.index('error')]}\n"
                          + guest.console_tail())
        if "files" in words:
            n = self.check_opened(events)
            if self.cut_deposit is not None:
                self.cut_in_deposit["new" if n == self.cut_deposit else "old"] += 1
                self.cut_deposit = None
            self.returned = self.begun = n
        elif not in_recovery:
            raise Failure(f"the guest never opened the ledger: {lines[-3:]}")
        for word, rest in events:
            if word == "begin":
                self.begun = int(rest)
            elif word == "done":
                self.returned = int(rest)
                self.deposits += 1
        if final:
            return
        if "files" not in words:
            self.cut_in_recovery += 1
        elif words[-1] == "begin":
            self.cut_deposit = self.begun
        else:
            self.cut_between += 1

    def run(self):
        started = time.monotonic()
        try:
            cut = 0
            lost_in_a_row = 0
            while cut <= self.cuts:
                try:
                    self.one_run(final=cut == self.cuts)
                except MachineLost as lost:
                    self.machines_lost += 1
                    lost_in_a_row += 1
                    log(f"{self.file_system}, start {self.runs + 1}: {lost}\nthe disk is checked "
                        f"by the next start")
                    if (lost_in_a_row >= MACHINES_LOST_IN_A_ROW or
                            self.machines_lost >= MACHINES_LOST_IN_ALL):
                        raise
                    continue
                lost_in_a_row = 0
                cut += 1
                self.runs += 1
                if cut and cut % 50 == 0:
                    log(f"{self.file_system}: {cut} cuts in {time.monotonic() - started:.0f} s, "
                        f"balance {self.balance}")
        except Failure as failure:
            self.failures.append(f"{self.file_system}, start {self.runs + 1}: {failure}")
        except Exception:
            # A fault of the host's own check must fail the run too: a chain that ended here
            # without a word would leave a run that passes on fewer cuts than asked.
            self.failures.append(f"{self.file_system}, start {self.runs + 1}: the host's check "
                                 f"broke:\n{traceback.format_exc()}")
        self.seconds = time.monotonic() - started


def main():
    if os.environ.get("CI") != "true" and os.environ.get("MONEYSOCK_TEST_POWERCUT") != "1":
        print("SKIP: boots a guest some hundred times; runs when CI=true or "
              "MONEYSOCK_TEST_POWERCUT=1")
        return SKIP
    guest_program, build_dir = sys.argv[1], sys.argv[2]
    missing = [tool for tool in ("qemu-system-x86_64", "mkfs.ext4", "mkfs.xfs", "cpio",
                                 "apt-get", "apt-cache", "dpkg-deb")
               if shutil.which(tool) is None]
    if missing:
        print(f"FAIL: not installed: {', '.join(missing)} (build.sh test installs them)")
        return 1
    cuts = int(os.environ.get("MONEYSOCK_POWERCUT_CUTS", "200"))
    seed = int(os.environ.get("MONEYSOCK_POWERCUT_SEED", str(random.randrange(1 << 32))))
    started = time.monotonic()
    os.makedirs(build_dir, exist_ok=True)
    try:
        kernel, modules = fetch_kernel(os.path.join(build_dir, "kernel"))
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    # The images live in the build tree, on a real disk: cache=none needs O_DIRECT, which a
    # tmpfs /tmp may not offer. The sockets go to a short path of their own, since a socket's
    # path may not be longer than 107 bytes.
    work = Work(tempfile.mkdtemp(prefix="powercut-", dir=build_dir),
                tempfile.mkdtemp(prefix="moneysock-powercut-"))
    try:
        initramfs = make_initramfs(work.directory, guest_program, modules)
        accelerator = choose_accelerator()
        try:
            timeout = KVM_BOOT_TIMEOUT if accelerator == "kvm" else BOOT_TIMEOUT
            state, booted = save_machine(work, kernel, initramfs, accelerator, timeout)
        except Failure:
            if accelerator != "kvm" or "MONEYSOCK_POWERCUT_ACCEL" in os.environ:
                raise
            log(f"KVM did not boot the guest within {KVM_BOOT_TIMEOUT} s; emulating instead")
            accelerator = "tcg"
            state, booted = save_machine(work, kernel, initramfs, accelerator, BOOT_TIMEOUT)
        start = os.environ.get("MONEYSOCK_POWERCUT_START",
                               "boot" if accelerator == "kvm" else "saved")
        how = "a boot" if start == "boot" else "the saved machine resumed"
        log(f"accelerator {accelerator}; each start is {how}; the kernel booted to the "
            f"guest's drivers in {booted:.1f} s; seed {seed}")
        if start == "boot":
            state = None
        chains = [Chain(work, fs, kernel, initramfs, state, accelerator, cuts,
                        random.Random(seed + i)) for i, fs in enumerate(FILE_SYSTEMS)]
        threads = [threading.Thread(target=chain.run) for chain in chains]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        shutil.rmtree(work.directory, ignore_errors=True)
        shutil.rmtree(work.sockets, ignore_errors=True)
    failed = False
    for chain in chains:
        log(f"{chain.file_system}: {max(chain.runs - 1, 0)} cuts, {chain.runs} starts in "
            f"{chain.seconds:.0f} s; {chain.deposits} deposits returned, "
            f"the last start opened a balance of {chain.balance}; cuts inside a deposit "
            f"{sum(chain.cut_in_deposit.values())} (old pair {chain.cut_in_deposit['old']}, "
            f"new pair {chain.cut_in_deposit['new']}), between deposits {chain.cut_between}, "
            f"during a recovery {chain.cut_in_recovery}; starts that found a commit to "
            f"recover {chain.left_for_recovery}; deposits lost {chain.lost}; starts that "
            f"checked History.csv {chain.history_checked}; machines lost before the ledger "
            f"ran {chain.machines_lost}")
        for failure in chain.failures:
            print(f"FAIL: {failure}")
            failed = True
    log(f"total {time.monotonic() - started:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
