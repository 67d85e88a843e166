#!/usr/bin/python3
"""Prints which folders include which, from the #include lines of the C++ sources.

    tools/include-graph.py            the folders and their includes, layer by layer
    tools/include-graph.py --check    also fails on a cycle, on a layer that includes one above it,
                                      on a layer above the runtime that includes one of the
                                      runtime's own headers, and on a platform-free source (in a
                                      layer's core/) that includes a header of the platform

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
# The form's state belongs to the runtime: the layers above see the form through runtime/Form.h.
# Its header is the runtime's own, and so is every runtime header that includes it.
RUNTIME_STATE = "runtime/FormState.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
# The platform-free sources: each layer's core/, which the host build compiles without Windows.
CORE = re.compile(r"^(?:%s)/core/" % "|".join(LAYERS))
# What they may include of ours besides each other: the resource ids, which are only #defines.
CORE_ALLOWED = {"resources/resource.h"}
# And of the system's: no header of Windows, nor its C runtime's own.
PLATFORM_HEADERS = re.compile(r"^(windows|winuser|wingdi|winbase|commctrl|shellapi|shlobj|"
                              r"objbase|ole2|psapi|io|process|direct|conio|malloc)\.h$", re.I)


def folder_of(path):
    parts = Path(path).parts
    if parts[0] in ("tests", "tools", "bench") and len(parts) > 2:
        return "/".join(parts[:-1])
    return parts[0]


def sources():
    """{path: text} of the C++ sources and resource scripts that git knows."""
    listed = subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.rc"], cwd=REPO, check=True,
                            capture_output=True, text=True).stdout.split()
    return {p: (REPO / p).read_text(errors="replace") for p in listed if (REPO / p).exists()}


def includes(files):
    """{source: [included path, ...]}, for the includes written from the repository's root."""
    return {source: [i for i in INCLUDE.findall(text) if "/" in i] for source, text in files.items()}


def graph(files):
    """{folder: {included folder: number of includes}}, without includes of a folder's own files."""
    edges = defaultdict(lambda: defaultdict(int))
    folders = {folder_of(source) for source in files}
    for source, included in includes(files).items():
        here = folder_of(source)
        edges[here]
        for there in map(folder_of, included):
            if there != here and there in folders:
                edges[here][there] += 1
    return edges


def runtime_own(files):
    """The runtime's own headers: its state's, and those that include one of them."""
    included = includes(files)
    own = {RUNTIME_STATE}
    while True:
        more = {source for source, paths in included.items()
                if folder_of(source) == "runtime" and source.endswith(".h") and own & set(paths)}
        if more <= own:
            return own
        own |= more


def into_the_runtime(files):
    """(source, header) where a layer above the runtime includes one of the runtime's own."""
    own = runtime_own(files)
    return [(source, header) for source, paths in sorted(includes(files).items())
            if folder_of(source) in LAYERS[1:] for header in paths if header in own]


def platform_in_the_core(files):
    """(source, header) where a platform-free source includes a header of the platform, or one
    of ours outside the cores."""
    wrong = []
    for source, text in sorted(files.items()):
        if not CORE.match(source):
            continue
        wrong += [(source, h) for h in SYSTEM_INCLUDE.findall(text) if PLATFORM_HEADERS.match(h)]
        wrong += [(source, h) for h in INCLUDE.findall(text)
                  if "/" in h and not CORE.match(h) and h not in CORE_ALLOWED]
    return wrong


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


def failures(files):
    """What --check fails on, in words."""
    edges = graph(files)
    found = []
    cycle = find_cycle(edges)
    if cycle:
        found.append("a cycle: " + " -> ".join(cycle))
    found += [f"{here} includes {there}, a layer above it or outside it"
              for here, there in upward_includes(edges)]
    found += [f"{source} includes {header}, the runtime's own"
              for source, header in into_the_runtime(files)]
    found += [f"{source} includes {header}: it is platform-free, in core/"
              for source, header in platform_in_the_core(files)]
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    files = sources()
    edges = graph(files)
    order = LAYERS + ["resources"] + sorted(set(edges) - set(LAYERS) - {"resources"})
    for here in order:
        targets = edges.get(here, {})
        listed = ", ".join(f"{there} ({count})" for there, count in sorted(targets.items()))
        print(f"{here:<24} -> {listed or 'nothing'}")
    if not args.check:
        return 0
    found = failures(files)
    for failure in found:
        print(f"include-graph: {failure}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
