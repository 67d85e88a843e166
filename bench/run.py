"""Runs the startup and effect benchmarks in one Wine session and prints the figures against goals.

Run through bench/run.sh, which builds first and names the build folder. Options: --runs N
(startup runs of each program), --warmup N (rounds run first and left out), --pairs N
(effect/floor pairs), --compare EXE (another build of the launcher, started in turn with the
others, and compared with this one). The table goes to stdout and to bench/results.txt in the
build folder; every sample goes to bench/samples.json there.
"""

import argparse
import dataclasses
import json
import statistics
import subprocess
import sys
from pathlib import Path

import pefile

import effect
import programs
import startup
import steps
from facts import CAPTION as GROMEL_CAPTION
from peresources import resource_sizes
from winesession import DESKTOP_SIZE, WineSession

FLOOR_CAPTION = "GROMEL BENCH: FLOOR"
EXPLODE_ONLY_CAPTION = "GROMEL BENCH: EXPLODE ONLY"
MINIMAL_CAPTION = "GROMEL BENCH: MINIMAL WINDOW"

OWN_WORK_GOAL = 1.15  # window created to visible, against the floor: window, controls, explode
STARTUP_GOAL = 1.15   # the whole start, against the same floor
MEMORY_GOAL = 1.25    # against the minimal window
# 263.5 KB: with the icons' frames for every scaling (30208 bytes) and the window's own icons
# at its DPI (1024)
EXE_GOAL_BYTES = 269824
EFFECT_GOAL = 1.05    # against the bare Rectangle calls
EFFECT_WARMUP_PAIRS = 10
MONITOR_DPI = 144  # a monitor of its own scale, where the system DPI is 96

RESOURCE_NAMES = {pefile.RESOURCE_TYPE[kind]: name for kind, name in (
    ("RT_ICON", "icons"), ("RT_RCDATA", "picture (RCDATA)"), ("RT_GROUP_ICON", "icon groups"),
    ("RT_VERSION", "version"), ("RT_MANIFEST", "manifest"))}


def median(values):
    return statistics.median(values)


def spread(values, digits=1):
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{q1:.{digits}f}-{q3:.{digits}f}"


def verdict(value, goal):
    return "met" if value <= goal else "MISSED"


class Table:
    WIDTHS = (42, 9, 9, 9, 9, 7, 14, 6)
    VALUES = 4

    def __init__(self, header):
        self.lines = [self.format(header)]

    def format(self, cells):
        label, *rest = cells
        out = f"{label:<{self.WIDTHS[0]}}"
        for cell, width in zip(rest, self.WIDTHS[1:]):
            out += f" {cell:>{width}}"
        return out.rstrip()

    def row(self, label, *values, ratio=None, goal="", met=""):
        cells = list(values) + [""] * (self.VALUES - len(values))
        self.lines.append(self.format((label, *cells, f"{ratio:.3f}" if ratio else "", goal, met)))

    def text(self):
        return "\n".join(self.lines)


def wine_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "wine"], capture_output=True,
                            text=True, check=False)
    return result.stdout.strip() or "unknown"


def own_work(sample):
    return sample.shown_ms - sample.created_ms


def comparison(samples, gromel, other):
    """This build of the launcher against another, started in the same rounds."""
    g, o = samples[gromel.name], samples[other.name]
    table = Table(("this build against " + other.exe.name, "this", "other", "", "", "ratio"))
    for label, value, digits in (
            ("own work: window created to visible (ms)", own_work, 1),
            ("spawn to window visible (ms)", lambda s: s.shown_ms, 1),
            ("spawn to painted and idle (ms)", lambda s: s.ready_ms, 1),
            ("then the first pointer move handled (ms)", lambda s: s.first_move_ms, 1),
            ("peak memory, whole process (KiB)", lambda s: s.peak_kib, 0)):
        ours, theirs = median([value(s) for s in g]), median([value(s) for s in o])
        paired = median([value(x) / value(y) for x, y in zip(g, o)])
        table.row(label, f"{ours:.{digits}f}", f"{theirs:.{digits}f}", ratio=ours / theirs)
        table.row("    median of the per-round ratios", ratio=paired)
    return table.text() + "\n"


def monitor_memory(samples, programs, monitor_dpi):
    """Peak memory of starts on a monitor of another DPI than the system's."""
    table = Table((f"on a monitor of {monitor_dpi} DPI, the system's 96",
                   *(p.name for p in programs)))
    table.row("peak memory, whole process (KiB)",
              *(f"{median([s.peak_kib for s in samples[p.name]]):.0f}" for p in programs),
              ratio=(median([s.peak_kib for s in samples[programs[0].name]])
                     / median([s.peak_kib for s in samples[programs[1].name]])
                     if len(programs) > 1 else None))
    return table.text() + "\n"


def report(samples, step_runs, effects, runs, pairs, programs):
    gromel, floor, explode_only, minimal = programs[:4]
    columns = [samples[p.name] for p in programs[:4]]
    g, f, _, m = columns

    def field(sample_list, name):
        return [getattr(s, name) for s in sample_list]

    def medians(value):
        return [median([value(s) for s in x]) for x in columns]

    def times(label, value, goal):
        """A row of medians, with the launcher against the floor, and then against the window
        with the explode alone and the minimal window."""
        values = medians(value)
        ratio = values[0] / values[1]
        table.row(label, *(f"{v:.1f}" for v in values), ratio=ratio,
                  goal=f"<= {goal:.2f} floor", met=verdict(ratio, goal))
        table.row("    against the explode only", ratio=values[0] / values[2])
        table.row("    against the minimal window", ratio=values[0] / values[3])

    table = Table(("", "gromel", "floor", "explode", "minimal", "ratio", "goal", ""))
    times("own work: window created to visible (ms)", own_work, OWN_WORK_GOAL)
    times("startup: spawn to window visible (ms)", lambda s: s.shown_ms, STARTUP_GOAL)
    times("startup: spawn to painted and idle (ms)", lambda s: s.ready_ms, STARTUP_GOAL)
    table.row("  spawn to window created (ms)", *(f"{v:.1f}" for v in medians(
        lambda s: s.created_ms)))
    table.row("  then the first pointer move handled (ms)",
              f"{median(field(g, 'first_move_ms')):.1f}")
    memory = medians(lambda s: s.peak_kib)
    table.row("peak memory, whole process (KiB)", *(f"{k:.0f}" for k in memory),
              ratio=memory[0] / memory[3], goal=f"<= {MEMORY_GOAL:.2f} minimal",
              met=verdict(memory[0] / memory[3], MEMORY_GOAL))

    exe_size = gromel.exe.stat().st_size
    table.row("exe size (bytes)", *(str(p.exe.stat().st_size) for p in programs[:4]),
              goal=f"<= {EXE_GOAL_BYTES}", met=verdict(exe_size, EXE_GOAL_BYTES))
    sizes = resource_sizes(pefile.PE(gromel.exe))
    for type_id, size in sorted(sizes.items(), key=lambda kv: -kv[1]):
        if size >= 1024:
            table.row(f"  of which {RESOURCE_NAMES.get(type_id, f'type {type_id}')}", str(size))

    table.lines.append("")
    table.lines.append(table.format(("gromel's own work, step by step (ms)", "whole",
                                     "created", "", "", "", "", "")))
    table.lines.append(table.format(("", "step", "-visible", "", "", "", "", "")))
    windows = [(sample.created_ms, sample.shown_ms) for sample, _ in step_runs]
    for name, label in steps.STEPS:
        whole = median([run.ms(name) for _, run in step_runs])
        within = median([run.ms(name, w) for (_, run), w in zip(step_runs, windows)])
        table.row(f"  {label}", f"{whole:.2f}", f"{within:.2f}")
    table.row("  all the steps", f"{median([run.total() for _, run in step_runs]):.2f}",
              f"{median([run.total(w) for (_, run), w in zip(step_runs, windows)]):.2f}")
    off_path = [run.off_path_ms for _, run in step_runs if run.off_path_ms == run.off_path_ms]
    if off_path:
        table.row("  the picture on its own thread, off the path", f"{median(off_path):.2f}")
    table.row("  window created to visible in these runs",
              "", f"{median([own_work(sample) for sample, _ in step_runs]):.2f}")

    table.lines.append("")
    table.lines.append(table.format(
        (f"implode, {effects['frames']} frames", "effect", "bare", "", "", "ratio", "goal", "")))
    for label, name in (("  until drawn on the display (ms)", "drawn"),
                        ("  until the calls returned (ms)", "calls")):
        ours, theirs = median(effects[f"effect_{name}"]), median(effects[f"floor_{name}"])
        goal = name == "drawn"
        table.row(label, f"{ours:.3f}", f"{theirs:.3f}", ratio=ours / theirs,
                  goal=f"<= {EFFECT_GOAL:.2f} bare" if goal else "",
                  met=verdict(ours / theirs, EFFECT_GOAL) if goal else "")

    # Runs of the same round are seconds apart, so a slow spell of the machine touches them all.
    paired = {name: median([value(x) / value(y) for x, y in zip(g, f)])
              for name, value in (("own", own_work), ("shown", lambda s: s.shown_ms),
                                  ("ready", lambda s: s.ready_ms))}
    names = " / ".join(p.name for p in programs[:4])
    notes = [
        f"Wine {wine_version()}, Xvfb {DESKTOP_SIZE[0]}x{DESKTOP_SIZE[1]}, one virtual desktop; "
        f"medians of {runs} startups of each program, in turn, of {len(step_runs)} startups of "
        f"gromel-steps.exe apart from them, and of {pairs} effect/bare pairs.",
        f"Interquartile ranges, {names}: own work "
        + " / ".join(spread([own_work(s) for s in x]) for x in columns) + " ms, visible "
        + " / ".join(spread(field(x, "shown_ms")) for x in columns) + " ms, painted "
        + " / ".join(spread(field(x, "ready_ms")) for x in columns) + " ms, memory "
        + " / ".join(spread(field(x, "peak_kib"), 0) for x in columns) + " KiB; effect drawn "
        f"{spread(effects['effect_drawn'], 3)} / {spread(effects['floor_drawn'], 3)} ms.",
        f"Median of the per-round ratios to the floor, which a slow spell of the machine cancels "
        f"out of: own work {paired['own']:.3f}, visible {paired['shown']:.3f}, painted "
        f"{paired['ready']:.3f}.",
        "The steps are gromel's own code with its calls timed (gromel-steps.exe); 'created-"
        "visible' is the part of each step between the window's creation and its showing.",
        "Visibility is polled once a millisecond; median gap between the polls either side: "
        f"{median([s.shown_gap_ms for x in columns for s in x]):.2f} ms. The read that ends a "
        f"'drawn' time costs {median(effects['settle']):.3f} ms on an idle display.",
        f"Effect window {effects['window']} (left, top, right, bottom).",
    ]
    text = table.text() + "\n" + "\n".join(notes) + "\n"
    return text + ("\n" + comparison(samples, gromel, programs[4]) if len(programs) > 4 else "")


def windows_path(path):
    """A Linux path as the prefix's Z: drive shows it."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path, help="the cross build's folder")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--pairs", type=int, default=400)
    parser.add_argument("--compare", type=Path, help="another build of gromel.exe")
    args = parser.parse_args()
    if args.runs < 2 or args.pairs < 2 or args.warmup < 0:
        parser.error("--runs and --pairs need at least 2, --warmup at least 0")
    found = programs.load(args.build)
    out = args.build.resolve() / "bench"
    out.mkdir(parents=True, exist_ok=True)
    steps_log = out / "logs" / "steps.jsonl"
    gromel = startup.Program("gromel", found["gromel"], GROMEL_CAPTION, tooltips=True)
    timed = [gromel,
             startup.Program("floor", found["floor"], FLOOR_CAPTION),
             startup.Program("explode", found["explode_only"], EXPLODE_ONLY_CAPTION),
             startup.Program("minimal", found["minimal_window"], MINIMAL_CAPTION)]
    if args.compare:
        # Both builds time their first pointer move: the watcher tells them apart by their turn.
        timed.append(startup.Program("compare", args.compare.resolve(), GROMEL_CAPTION,
                                     tooltips=True))
    gromel_steps = startup.Program("gromel-steps", found["gromel_steps"], GROMEL_CAPTION,
                                   env={"GROMEL_STEPS_LOG": windows_path(steps_log)})
    for exe in [p.exe for p in timed] + [gromel_steps.exe]:
        if not exe.exists():
            sys.exit(f"{exe} is missing: run bench/run.sh, which builds it")

    # The same builds on a monitor of another DPI, as as-windows makes it, for their memory: the
    # runner's own start is in their times, which are not reported.
    runner = (found["as_windows"], "--peak-memory", "--monitor-dpi", str(MONITOR_DPI), "--")
    on_monitor = [dataclasses.replace(p, name=f"{p.name} on {MONITOR_DPI}", tooltips=False,
                                      runner=runner)
                  for p in timed if p.caption == GROMEL_CAPTION]
    step_runs = []

    def read_steps(_, sample, since_start):
        step_runs.append((sample, steps.steps_of(steps.read_calls(steps_log, since_start))))
        steps_log.unlink()

    with WineSession(out / "wineprefix", logs=out / "logs") as session:
        bench = startup.StartupBench(session, found["startup_watcher"], timed)
        samples = bench.measure(args.runs, args.warmup)
        # Apart from the timed starts, so that the clock on its calls touches none of them.
        startup.StartupBench(session, found["startup_watcher"], [gromel_steps]).measure(
            args.runs, args.warmup, after_run=read_steps)
        effects = effect.measure(session, found["effect_bench"], args.pairs, EFFECT_WARMUP_PAIRS)
        monitor_samples = startup.StartupBench(session, found["startup_watcher"],
                                               on_monitor).measure(args.runs, args.warmup)

    (out / "samples.json").write_text(json.dumps({
        "startup": {name: [dataclasses.asdict(s) for s in runs] for name, runs in samples.items()},
        "steps": [{name: run.ms(name) for name, _ in steps.STEPS} for _, run in step_runs],
        "effect": effects,
        "on_monitor": {name: [dataclasses.asdict(s) for s in runs]
                       for name, runs in monitor_samples.items()},
    }, indent=1) + "\n")
    text = report(samples, step_runs, effects, args.runs, args.pairs, timed)
    text += "\n" + monitor_memory(monitor_samples, on_monitor, MONITOR_DPI)
    (out / "results.txt").write_text(text)
    print(text, end="")


if __name__ == "__main__":
    main()
