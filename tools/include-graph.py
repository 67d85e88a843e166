#!/usr/bin/python3
"""Prints which folders include which, from the #include lines of the C++ sources.

    tools/include-graph.py            the folders and their includes, layer by layer
    tools/include-graph.py --check    also fails on a cycle, or on a layer that includes one above it

A folder is a top-level folder (runtime, effects, launcher, resources) or, below tests/, tools/
and bench/, the folder a source lies in. Includes are written from the repository's root
("runtime/Form.h"); a bare name ("Json.h") stays in its own folder.
"""

import argparse
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
# The product's layers, lowest first: each may include itself and those before it.
LAYERS = ["runtime", "effects", "launcher"]
ALLOWED = {"launcher": {"resources"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = Path(path).parts
    if parts[0] in ("tests", "tools", "bench") and len(parts) > 2:
        return "/".join(parts[:-1])
    return parts[0]


def sources():
    listed = subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.rc"], cwd=REPO, check=True,
                            capture_output=True, text=True).stdout.split()
    return [p for p in listed if (REPO / p).exists()]


def graph():
    """{folder: {included folder: number of includes}}, without includes of a folder's own files."""
    edges = defaultdict(lambda: defaultdict(int))
    for source in sources():
        here = folder_of(source)
        edges[here]
        for included in INCLUDE.findall((REPO / source).read_text(errors="replace")):
            if "/" not in included:
                continue
            there = folder_of(included)
            if there != here and (REPO / there).is_dir():
                edges[here][there] += 1
    return edges


def find_cycle(edges):
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in edges.get(node, {}):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def upward_includes(edges):
    wrong = []
    for here, targets in edges.items():
        if here not in LAYERS:
            continue
        allowed = set(LAYERS[:LAYERS.index(here)]) | ALLOWED.get(here, set())
        wrong += [(here, there) for there in targets if there not in allowed]
    return wrong


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    edges = graph()
    order = LAYERS + ["resources"] + sorted(set(edges) - set(LAYERS) - {"resources"})
    for here in order:
        targets = edges.get(here, {})
        listed = ", ".join(f"{there} ({count})" for there, count in sorted(targets.items()))
        print(f"{here:<24} -> {listed or 'nothing'}")
    if not args.check:
        return 0
    failures = []
    cycle = find_cycle(edges)
    if cycle:
        failures.append("a cycle: " + " -> ".join(cycle))
    failures += [f"{here} includes {there}, a layer above it or outside it"
                 for here, there in upward_includes(edges)]
    for failure in failures:
        print(f"include-graph: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
