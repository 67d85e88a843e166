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

import effect
import programs
import startup
from peimage import RESOURCE_TYPES, PeImage
from winesession import DESKTOP_SIZE, WineSession

GROMEL_CAPTION = "GROMEL: BY PELLITOR"
BASELINE_CAPTION = "GROMEL BENCH: MINIMAL WINDOW"

STARTUP_GOAL = 1.10
MEMORY_GOAL = 1.30
EXE_GOAL_BYTES = 256 * 1024
EFFECT_GOAL = 1.05
EFFECT_WARMUP_PAIRS = 10


def median(values):
    return statistics.median(values)


def quartiles(values):
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q3


def verdict(value, goal):
    return "met" if value <= goal else "MISSED"


class Table:
    HEADER = ("", "gromel", "baseline", "ratio", "goal", "")
    WIDTHS = (40, 10, 10, 7, 10, 6)

    def __init__(self):
        self.lines = [self.format(self.HEADER)]

    def format(self, cells):
        label, *rest = cells
        out = f"{label:<{self.WIDTHS[0]}}"
        for cell, width in zip(rest, self.WIDTHS[1:]):
            out += f" {cell:>{width}}"
        return out.rstrip()

    def row(self, label, ours, theirs="", ratio=None, goal=None, met=None):
        ratio_text = f"{ratio:.3f}" if ratio is not None else ""
        self.lines.append(self.format((label, ours, theirs, ratio_text, goal or "", met or "")))

    def text(self):
        return "\n".join(self.lines)


def ratio_row(table, label, ours, theirs, goal, digits=1):
    ratio = median(ours) / median(theirs)
    table.row(label, f"{median(ours):.{digits}f}", f"{median(theirs):.{digits}f}", ratio,
              f"<= {goal:.2f}", verdict(ratio, goal))


def spread(values, digits=1):
    q1, q3 = quartiles(values)
    return f"{q1:.{digits}f}-{q3:.{digits}f}"


def wine_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "wine"], capture_output=True,
                            text=True, check=False)
    return result.stdout.strip() or "unknown"


def report(samples, effects, runs, pairs, gromel, baseline):
    g, b = samples[gromel.name], samples[baseline.name]

    def field(sample_list, name):
        return [getattr(s, name) for s in sample_list]

    table = Table()
    ratio_row(table, "startup: spawn to window visible (ms)", field(g, "shown_ms"),
              field(b, "shown_ms"), STARTUP_GOAL)
    ratio_row(table, "startup: spawn to painted and idle (ms)", field(g, "ready_ms"),
              field(b, "ready_ms"), STARTUP_GOAL)
    table.row("  spawn to window created (ms)", f"{median(field(g, 'created_ms')):.1f}",
              f"{median(field(b, 'created_ms')):.1f}")
    own = [s.shown_ms - s.created_ms for s in g]
    own_base = [s.shown_ms - s.created_ms for s in b]
    table.row("  window created to visible (ms)", f"{median(own):.1f}", f"{median(own_base):.1f}")
    ratio_row(table, "peak memory, whole process (KiB)", field(g, "peak_kib"),
              field(b, "peak_kib"), MEMORY_GOAL, digits=0)

    exe_size = gromel.exe.stat().st_size
    table.row("exe size (bytes)", str(exe_size), str(baseline.exe.stat().st_size), None,
              f"<= {EXE_GOAL_BYTES}", verdict(exe_size, EXE_GOAL_BYTES))
    for type_id, size in sorted(PeImage.read(gromel.exe).resource_sizes().items(),
                                key=lambda kv: -kv[1]):
        if size >= 1024:
            table.row(f"  of which {RESOURCE_TYPES.get(type_id, f'type {type_id}')}", str(size))

    table.lines.append("")
    table.lines.append(table.format(
        (f"implode, {effects['frames']} frames", "effect", "floor", "ratio", "goal", "")))
    ratio_row(table, "  until drawn on the display (ms)", effects["effect_drawn"],
              effects["floor_drawn"], EFFECT_GOAL, digits=3)
    ratio_row(table, "  until the calls returned (ms)", effects["effect_calls"],
              effects["floor_calls"], EFFECT_GOAL, digits=3)

    # Runs of the same round are seconds apart, so a slow spell of the machine touches both.
    paired = median([x.shown_ms / y.shown_ms for x, y in zip(g, b)])
    notes = [
        f"Wine {wine_version()}, Xvfb {DESKTOP_SIZE[0]}x{DESKTOP_SIZE[1]}, one virtual desktop; "
        f"medians of {runs} startups of each program, alternating, and of {pairs} effect/floor "
        "pairs.",
        "Interquartile ranges: visible "
        f"{spread(field(g, 'shown_ms'))} / {spread(field(b, 'shown_ms'))} ms, "
        f"painted {spread(field(g, 'ready_ms'))} / {spread(field(b, 'ready_ms'))} ms, "
        f"memory {spread(field(g, 'peak_kib'), 0)} / {spread(field(b, 'peak_kib'), 0)} KiB, "
        f"effect drawn {spread(effects['effect_drawn'], 3)} / "
        f"{spread(effects['floor_drawn'], 3)} ms.",
        f"Median of the per-round ratios, which a slow spell of the machine cancels out of: "
        f"visible {paired:.3f}.",
        "Visibility is polled once a millisecond; median gap between the polls either side: "
        f"{median(field(g + b, 'shown_gap_ms')):.2f} ms. The read that ends a 'drawn' time "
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
    gromel = startup.Program("gromel", found["gromel"], GROMEL_CAPTION)
    baseline = startup.Program("baseline", found["minimal_window"], BASELINE_CAPTION)
    for exe in (gromel.exe, baseline.exe):
        if not exe.exists():
            sys.exit(f"{exe} is missing: run bench/run.sh, which builds it")

    out = args.build.resolve() / "bench"
    out.mkdir(parents=True, exist_ok=True)
    with WineSession(out / "wineprefix", logs=out / "logs") as session:
        bench = startup.StartupBench(session, found["startup_watcher"], [gromel, baseline])
        samples = bench.measure(args.runs, args.warmup)
        effects = effect.measure(session, found["effect_bench"], args.pairs, EFFECT_WARMUP_PAIRS)

    (out / "samples.json").write_text(json.dumps({
        "startup": {name: [dataclasses.asdict(s) for s in runs] for name, runs in samples.items()},
        "effect": effects,
    }, indent=1) + "\n")
    text = report(samples, effects, args.runs, args.pairs, gromel, baseline)
    (out / "results.txt").write_text(text)
    print(text, end="")


if __name__ == "__main__":
    main()
