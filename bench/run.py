"""Runs the startup and effect benchmarks in one Wine session and prints the figures against goals.

Run through bench/run.sh, which builds first and names the build folder. Options: --runs N
(startup runs of each program), --warmup N (rounds run first and left out), --pairs N
(effect/floor pairs). The table goes to stdout and to bench/results.txt in the build folder;
every sample goes to bench/samples.json there.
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
from peresources import resource_sizes
from winesession import DESKTOP_SIZE, WineSession

GROMEL_CAPTION = "GROMEL: BY PELLITOR"
FLOOR_CAPTION = "GROMEL BENCH: FLOOR"
MINIMAL_CAPTION = "GROMEL BENCH: MINIMAL WINDOW"

STARTUP_GOAL = 1.15  # against the floor: the minimal window plus the explode effect
MEMORY_GOAL = 1.25   # against the minimal window
# 232 KB, and the 512 bytes of code that the stack protector adds to the platform-free core's
# functions (the picture's decoding and resampling).
EXE_GOAL_BYTES = 232 * 1024 + 512
EFFECT_GOAL = 1.05   # against the bare Rectangle calls
EFFECT_WARMUP_PAIRS = 10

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
    WIDTHS = (40, 9, 9, 9, 7, 14, 6)

    def __init__(self, header):
        self.lines = [self.format(header)]

    def format(self, cells):
        label, *rest = cells
        out = f"{label:<{self.WIDTHS[0]}}"
        for cell, width in zip(rest, self.WIDTHS[1:]):
            out += f" {cell:>{width}}"
        return out.rstrip()

    def row(self, label, *values, ratio=None, goal="", met=""):
        cells = list(values) + [""] * (3 - len(values))
        self.lines.append(self.format((label, *cells, f"{ratio:.3f}" if ratio else "", goal, met)))

    def text(self):
        return "\n".join(self.lines)


def wine_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "wine"], capture_output=True,
                            text=True, check=False)
    return result.stdout.strip() or "unknown"


def report(samples, effects, runs, pairs, gromel, floor, minimal):
    g, f, m = samples[gromel.name], samples[floor.name], samples[minimal.name]

    def field(sample_list, name):
        return [getattr(s, name) for s in sample_list]

    def times(label, name, digits=1):
        """A row of medians, with the launcher against the floor, and then against the minimal
        window; the goal is the floor's."""
        ours, theirs, least = (median(field(x, name)) for x in (g, f, m))
        table.row(label, f"{ours:.{digits}f}", f"{theirs:.{digits}f}", f"{least:.{digits}f}",
                  ratio=ours / theirs, goal=f"<= {STARTUP_GOAL:.2f} floor",
                  met=verdict(ours / theirs, STARTUP_GOAL))
        table.row("    against the minimal window", ratio=ours / least)

    table = Table(("", "gromel", "floor", "minimal", "ratio", "goal", ""))
    times("startup: spawn to window visible (ms)", "shown_ms")
    times("startup: spawn to painted and idle (ms)", "ready_ms")
    table.row("  spawn to window created (ms)",
              *(f"{median(field(x, 'created_ms')):.1f}" for x in (g, f, m)))
    table.row("  window created to visible (ms)",
              *(f"{median([s.shown_ms - s.created_ms for s in x]):.1f}" for x in (g, f, m)))
    table.row("  then the first pointer move handled (ms)",
              f"{median(field(g, 'first_move_ms')):.1f}")
    memory = [median(field(x, "peak_kib")) for x in (g, f, m)]
    table.row("peak memory, whole process (KiB)", *(f"{k:.0f}" for k in memory),
              ratio=memory[0] / memory[2], goal=f"<= {MEMORY_GOAL:.2f} minimal",
              met=verdict(memory[0] / memory[2], MEMORY_GOAL))

    exe_size = gromel.exe.stat().st_size
    table.row("exe size (bytes)", str(exe_size), str(floor.exe.stat().st_size),
              str(minimal.exe.stat().st_size), goal=f"<= {EXE_GOAL_BYTES}",
              met=verdict(exe_size, EXE_GOAL_BYTES))
    sizes = resource_sizes(pefile.PE(gromel.exe))
    for type_id, size in sorted(sizes.items(), key=lambda kv: -kv[1]):
        if size >= 1024:
            table.row(f"  of which {RESOURCE_NAMES.get(type_id, f'type {type_id}')}", str(size))

    table.lines.append("")
    table.lines.append(table.format(
        (f"implode, {effects['frames']} frames", "effect", "bare", "", "ratio", "goal", "")))
    for label, name in (("  until drawn on the display (ms)", "drawn"),
                        ("  until the calls returned (ms)", "calls")):
        ours, theirs = median(effects[f"effect_{name}"]), median(effects[f"floor_{name}"])
        goal = name == "drawn"
        table.row(label, f"{ours:.3f}", f"{theirs:.3f}", ratio=ours / theirs,
                  goal=f"<= {EFFECT_GOAL:.2f} bare" if goal else "",
                  met=verdict(ours / theirs, EFFECT_GOAL) if goal else "")

    # Runs of the same round are seconds apart, so a slow spell of the machine touches all three.
    paired = {name: median([getattr(x, name) / getattr(y, name) for x, y in zip(g, f)])
              for name in ("shown_ms", "ready_ms")}
    notes = [
        f"Wine {wine_version()}, Xvfb {DESKTOP_SIZE[0]}x{DESKTOP_SIZE[1]}, one virtual desktop; "
        f"medians of {runs} startups of each program, in turn, and of {pairs} effect/bare pairs.",
        "Interquartile ranges, gromel / floor / minimal: visible "
        f"{spread(field(g, 'shown_ms'))} / {spread(field(f, 'shown_ms'))} / "
        f"{spread(field(m, 'shown_ms'))} ms, painted {spread(field(g, 'ready_ms'))} / "
        f"{spread(field(f, 'ready_ms'))} / {spread(field(m, 'ready_ms'))} ms, memory "
        f"{spread(field(g, 'peak_kib'), 0)} / {spread(field(f, 'peak_kib'), 0)} / "
        f"{spread(field(m, 'peak_kib'), 0)} KiB; effect drawn "
        f"{spread(effects['effect_drawn'], 3)} / {spread(effects['floor_drawn'], 3)} ms.",
        f"Median of the per-round ratios to the floor, which a slow spell of the machine cancels "
        f"out of: visible {paired['shown_ms']:.3f}, painted {paired['ready_ms']:.3f}.",
        "Visibility is polled once a millisecond; median gap between the polls either side: "
        f"{median(field(g + f + m, 'shown_gap_ms')):.2f} ms. The read that ends a 'drawn' time "
        f"costs {median(effects['settle']):.3f} ms on an idle display.",
        f"Effect window {effects['window']} (left, top, right, bottom).",
    ]
    return table.text() + "\n" + "\n".join(notes) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path, help="the cross build's folder")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--pairs", type=int, default=400)
    args = parser.parse_args()
    if args.runs < 2 or args.pairs < 2 or args.warmup < 0:
        parser.error("--runs and --pairs need at least 2, --warmup at least 0")
    found = programs.load(args.build)
    gromel = startup.Program("gromel", found["gromel"], GROMEL_CAPTION, tooltips=True)
    floor = startup.Program("floor", found["floor"], FLOOR_CAPTION)
    minimal = startup.Program("minimal", found["minimal_window"], MINIMAL_CAPTION)
    for exe in (gromel.exe, floor.exe, minimal.exe):
        if not exe.exists():
            sys.exit(f"{exe} is missing: run bench/run.sh, which builds it")

    out = args.build.resolve() / "bench"
    out.mkdir(parents=True, exist_ok=True)
    with WineSession(out / "wineprefix", logs=out / "logs") as session:
        bench = startup.StartupBench(session, found["startup_watcher"], [gromel, floor, minimal])
        samples = bench.measure(args.runs, args.warmup)
        effects = effect.measure(session, found["effect_bench"], args.pairs, EFFECT_WARMUP_PAIRS)

    (out / "samples.json").write_text(json.dumps({
        "startup": {name: [dataclasses.asdict(s) for s in runs] for name, runs in samples.items()},
        "effect": effects,
    }, indent=1) + "\n")
    text = report(samples, effects, args.runs, args.pairs, gromel, floor, minimal)
    (out / "results.txt").write_text(text)
    print(text, end="")


if __name__ == "__main__":
    main()
