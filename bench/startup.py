"""Startup benchmark: programs run one at a time, in alternation, under one Wine session.

For each run:
  start    taken here on CLOCK_MONOTONIC_RAW just before the process is spawned. Wine's
           QueryPerformanceCounter counts that same clock in 100 ns ticks (checked at the start),
           so the watcher's readings are comparable to it without any conversion between clocks.
  created  taken by startup-watcher.exe, which waits in GetMessage on an out-of-context WinEvent
           hook for EVENT_OBJECT_CREATE: it costs the program nothing while it starts.
  shown    the watcher then polls the window's visibility once a millisecond; it became visible
           between the last poll that found it hidden and the first that found it visible, and
           the midpoint of the two is taken (the width of that gap is reported too).
  ready    the watcher's WM_NULL to the window is answered: the program has painted and is
           waiting for messages. The watcher then posts WM_CLOSE.
  first move  for a program that makes tooltips, and only once it is ready: from the pointer
           put on the window (it rests off every window until then) until the program has made
           its tooltip and answered a WM_NULL after it, that is, handled its first mouse move.
  peak     the process's peak resident memory, from the kernel when it is reaped (wait4's
           ru_maxrss, the same figure as /proc's VmHWM at exit), over the whole life of the process;
           for a program started through a runner (as-windows --peak-memory), which the kernel
           does not reap as ours, the peak working set the runner read until the program ended
           (Wine's figure for VmHWM).
"""

import json
import os
import time
from dataclasses import dataclass, field
from pathlib import Path

# Wine 8's QueryPerformanceCounter reads this clock.
CLOCK = time.CLOCK_MONOTONIC_RAW
STEP_TIMEOUT = 60.0
# Lets the desktop repaint and Wine finish the last process's clean-up before the next start.
SETTLE_SECONDS = 0.5


@dataclass(frozen=True)
class Program:
    name: str
    exe: Path
    caption: str
    tooltips: bool = False
    env: dict = field(default_factory=dict)  # more of the environment it is started with
    runner: tuple = ()  # as-windows and its options, which start it and read its peak memory


@dataclass(frozen=True)
class Sample:
    created_ms: float
    shown_ms: float
    shown_gap_ms: float
    ready_ms: float
    peak_kib: int
    first_move_ms: float  # nan for a program without tooltips


class WatcherOutput:
    """The watcher's JSON lines, read from its output file as they arrive."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def next(self, timeout=STEP_TIMEOUT, process=None):
        deadline = time.monotonic() + timeout
        while True:
            if self.path.exists():
                with open(self.path, "rb") as out:
                    out.seek(self.offset)
                    line = out.readline()
                if line.endswith(b"\n"):
                    self.offset += len(line)
                    return json.loads(line)
            if process is not None and process.poll() is not None:
                raise RuntimeError(f"startup-watcher ended with {process.returncode}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"nothing from startup-watcher within {timeout} s")
            time.sleep(0.005)


def now_ns():
    return time.clock_gettime_ns(CLOCK)


def wait_reaped(process, timeout=STEP_TIMEOUT):
    """Waits for the process to end and returns its peak resident memory in KiB."""
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            return usage.ru_maxrss  # KiB on Linux
        if time.monotonic() > deadline:
            raise TimeoutError(f"pid {process.pid} did not end within {timeout} s of WM_CLOSE")
        time.sleep(0.005)


def with_builds_swapped(order):
    """The order with the builds of each program (the programs of one caption) moved one place on
    among themselves, each into the place of the next."""
    places = {}
    for i, program in enumerate(order):
        places.setdefault(program.caption, []).append(i)
    swapped = list(order)
    for group in places.values():
        for i, j in zip(group, group[1:] + group[:1]):
            swapped[j] = order[i]
    return swapped


class StartupBench:
    def __init__(self, session, watcher_exe, programs):
        self.session = session
        self.watcher_exe = watcher_exe
        self.programs = programs
        self.watcher = None
        self.output = None
        self.ticks_per_second = None

    def start_watcher(self, windows):
        captions = [p.caption for p in self.programs]
        # The watcher takes one caption whose program makes tooltips; builds of one program share it.
        shown = {p.caption for p in self.programs if p.tooltips}
        if len(shown) > 1:
            raise ValueError("only programs of one caption can have their first move timed")
        tooltips = [arg for caption in shown for arg in ("--tooltips", caption)]
        before = now_ns()
        watcher = self.session.spawn([self.watcher_exe, "--windows", windows, *tooltips,
                                      *captions], "startup-watcher")
        self.output = WatcherOutput(watcher.log_out)
        started = self.output.next(process=watcher)
        after = now_ns()
        if started.get("event") != "started":
            raise RuntimeError(f"unexpected first line from startup-watcher: {started}")
        self.ticks_per_second = started["frequency"]
        # Its reading must fall between ours: otherwise the clocks differ and no figure holds.
        reading = self.to_ns(started["now"])
        if not before <= reading <= after:
            raise RuntimeError("QueryPerformanceCounter under this Wine does not count "
                               f"CLOCK_MONOTONIC_RAW: {reading} is outside [{before}, {after}]")
        self.watcher = watcher

    def to_ns(self, ticks):
        return ticks * 1_000_000_000 // self.ticks_per_second

    def run_once(self, program):
        start = now_ns()
        process = self.session.spawn([*program.runner, program.exe], program.name, **program.env)
        record = self.output.next(process=self.watcher)
        peak = wait_reaped(process)
        if program.runner:
            peak = json.loads(process.log_out.read_text())["peakKiB"]
        # Programs of one caption (two builds of the launcher) are told apart by their turn.
        target = self.programs[record["target"]]
        if target.caption != program.caption:
            raise RuntimeError(f"expected the window of {program.name}, saw {target.name}'s")
        if record["shown"] < 0:
            raise RuntimeError(f"the window of {program.name} went away or stayed hidden")
        if record["ready"] < 0:
            raise RuntimeError(f"{program.name} did not answer a message within 30 s of showing")
        if program.tooltips and record["moveHandled"] < 0:
            raise RuntimeError(f"{program.name} made no tooltip for the pointer put on its window")
        if process.returncode != 0:
            raise RuntimeError(f"{program.name} exited with {process.returncode}")

        def since_start(ticks):
            return (self.to_ns(ticks) - start) / 1e6 if ticks >= 0 else float("nan")

        hidden, shown = since_start(record["hidden"]), since_start(record["shown"])
        first_move = (since_start(record["moveHandled"]) - since_start(record["moved"])
                      if program.tooltips else float("nan"))
        return Sample(since_start(record["created"]), (hidden + shown) / 2, shown - hidden,
                      since_start(record["ready"]), peak, first_move), since_start

    def measure(self, runs, warmup, after_run=None):
        """Samples of each program: one run a round, in an order that turns every round.

        The first `warmup` rounds are left out. after_run(program, sample, since_start), if
        given, is called after each run that is kept, once the program has ended, with the
        function that turns the watcher's readings into the sample's ms."""
        rounds = runs + warmup
        self.start_watcher(rounds * len(self.programs))
        time.sleep(SETTLE_SECONDS)
        samples = {p.name: [] for p in self.programs}
        for n in range(rounds):
            # Each program takes each place in the order in turn, and builds of one program swap
            # places every other round: each follows the other as often as it is followed by it.
            # A program started right after another build of itself times its first pointer move
            # a fifth slower, so a fixed order alone made two copies of one exe differ that much.
            shift = n % len(self.programs)
            order = self.programs[shift:] + self.programs[:shift]
            if n % 2:
                order = with_builds_swapped(order)
            for program in order:
                sample, since_start = self.run_once(program)
                if n >= warmup:
                    samples[program.name].append(sample)
                    if after_run:
                        after_run(program, sample, since_start)
                time.sleep(SETTLE_SECONDS)
        self.watcher.wait(timeout=STEP_TIMEOUT)
        return samples
