#!/usr/bin/python3
"""Runs clang-tidy (.clang-tidy) over our own sources in a build's compile_commands.json, each
compile command only where what its check reads has changed since it last passed in that build.

    tools/check-tidy.py BUILD_DIR [--cross-cxx CXX] [--sources DIR] [SOURCE...]

CXX is the cross build's g++, whose target and library headers clang is given in place of the
host's; DIR is whose sources are ours (the repository). Given SOURCEs, only their commands are
checked; else every command of ours. A pass is kept in BUILD_DIR/tidy/, one
record for each command: what the check was given (the command, clang-tidy's version and
arguments, the .clang-tidy files that apply, this script) and every file that clang read for it
(the source, our headers, the system's and the build's), each by the digest of its bytes. Where
any of them differs, or one is gone, the command is checked again; a command with findings keeps
no record. Several runs may share a build at once, one on each core: each command is checked by
the run that takes it first, and the others go on to the next.
"""

import argparse
import fcntl
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SCRIPT = Path(__file__).resolve()
# What clang writes besides a file's findings when it has none of ours.
NOISE = re.compile(r"^\d+ warnings? generated\.$")
# A word of a make rule: blanks inside a name are escaped with a backslash.
MAKE_WORD = re.compile(r"(?:\\.|[^\s\\])+")
# A command's record, SOURCE.cpp.KEY, and its lock.
RECORD = re.compile(r"\.cpp\.[0-9a-f]{16}(\.lock)?$")


def digest(data):
    return hashlib.sha256(data).hexdigest()


class Digests:
    """Each file's digest, read once a run; None for a file that is not there."""

    def __init__(self):
        self.known = {}

    def __call__(self, path):
        if path not in self.known:
            try:
                self.known[path] = digest(Path(path).read_bytes())
            except OSError:
                self.known[path] = None
        return self.known[path]


def cross_arguments(cross_cxx):
    """clang's target and headers as the cross g++ has them: its C++ library, then clang's own
    builtin headers, then the target's C library. GCC's private folders (its intrinsics and fixed
    headers) are for GCC only."""
    target = subprocess.run([cross_cxx, "-dumpmachine"], check=True, capture_output=True,
                            text=True).stdout.strip()
    private = os.path.realpath(subprocess.run([cross_cxx, "-print-file-name=include"], check=True,
                                              capture_output=True, text=True).stdout.strip())
    searched = subprocess.run([cross_cxx, "-E", "-x", "c++", "-", "-v"], input="", check=True,
                              capture_output=True, text=True).stderr
    folders = searched.split("#include <...> search starts here:\n", 1)[1]
    folders = folders.split("End of search list.", 1)[0]
    args = [f"--target={target}", "-nostdlibinc"]
    for folder in folders.splitlines():
        folder = os.path.realpath(folder.strip())
        if folder in (private, private + "-fixed"):
            continue
        library = os.path.basename(folder) == "c++" or "/c++/" in folder
        args.append(("-isystem" if library else "-idirafter") + folder)
    return args


def our_commands(database, sources):
    """The database's commands for our translation units: not GoogleTest's from /usr/src, not the
    resource scripts. Our StbImage.cpp is one; stb's own header is a system header and outside
    HeaderFilterRegex."""
    root = str(sources) + os.sep
    commands = []
    for entry in json.loads(database.read_text()):
        path = os.path.join(entry["directory"], entry["file"])
        if path.startswith(root) and path.endswith(".cpp"):
            commands.append(dict(entry, file=path))
    return commands


def tidy_configs(source, digests):
    """The .clang-tidy files that clang-tidy reads for a source, from its folder up, by digest."""
    found = []
    for folder in Path(source).parents:
        config = folder / ".clang-tidy"
        if config.exists():
            found.append((str(config), digests(str(config))))
    return found


def dependencies(rule):
    """The files of a make rule that clang wrote: every word after the target."""
    _, _, prerequisites = rule.replace("\\\n", " ").partition(":")
    return [re.sub(r"\\(.)", r"\1", word) for word in MAKE_WORD.findall(prerequisites)]


class Checker:
    def __init__(self, build, sources, cross_cxx):
        self.sources = sources
        self.records = build / "tidy"
        self.digests = Digests()
        version = subprocess.run(["clang-tidy", "--version"], check=True, capture_output=True,
                                 text=True).stdout
        # g++'s -W flags that clang lacks, and its -Werror, must not turn clang's own compiler
        # warnings into findings: GCC's warnings are the build's business.
        extra = ["-Wno-unknown-warning-option", "-Wno-error"]
        if cross_cxx:
            extra += cross_arguments(cross_cxx)
        self.arguments = ["--quiet", *(f"--extra-arg={arg}" for arg in extra)]
        self.given = [version, self.digests(str(SCRIPT)), self.arguments]

    def unit(self, command):
        """Where a command's record lives, and the digest of what its check is given besides
        the files it reads."""
        given = [*self.given, command, tidy_configs(command["file"], self.digests)]
        key = digest(json.dumps(given, sort_keys=True).encode())
        name = Path(command["file"]).relative_to(self.sources)
        return self.records / name.parent / f"{name.name}.{key[:16]}", key

    def passed_before(self, record, key):
        last = last_record(record)
        if last is None:
            return False
        return last["given"] == key and all(
            self.digests(path) == known for path, known in last["read"].items())

    def check(self, command, record, key):
        """clang-tidy on this one command, with clang writing down what it read; its output, and
        whether it passed."""
        with tempfile.TemporaryDirectory(prefix="scratch-", dir=self.records) as scratch:
            (Path(scratch) / "compile_commands.json").write_text(json.dumps([command]))
            read = Path(scratch) / "read.d"
            if "," in str(read):
                raise SystemExit(f"check-tidy: {read} has a comma, which -Wp would split")
            started = time.monotonic()
            # Through the preprocessor's own option: clang-tidy drops the command's -M options.
            done = subprocess.run(
                ["clang-tidy", "-p", scratch, *self.arguments, f"--extra-arg=-Wp,-MD,{read}",
                 command["file"]],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            output = "\n".join(line for line in done.stdout.splitlines() if not NOISE.match(line))
            if done.returncode != 0 or not read.exists():
                return output or f"clang-tidy exited {done.returncode}", False
            files = dependencies(read.read_text())
        last = {"given": key, "seconds": round(time.monotonic() - started, 1),
                "read": {path: self.digests(path) for path in files}}
        written = record.with_name(record.name + ".new")
        written.write_text(json.dumps(last, indent=1))
        written.replace(record)
        return output, True

    def forget_all_but(self, records):
        """Takes away the records and locks of the sources' commands that the build no longer
        has: those of another compile command than the ones it has now."""
        records = set(records)
        keep = records | {lock_of(record) for record in records}
        for source in {record.with_suffix("") for record in records}:
            for path in source.parent.glob(f"{source.name}.*"):
                if RECORD.search(path.name) and path not in keep:
                    path.unlink(missing_ok=True)


def lock_of(record):
    return record.with_name(record.name + ".lock")


def last_record(record):
    """What a command's record holds, or None where there is none to read."""
    try:
        return json.loads(record.read_text())
    except (OSError, ValueError):
        return None


def seconds_last_time(record):
    """How long the command's last pass took; unknown counts as longest."""
    last = last_record(record)
    try:
        return float("inf") if last is None else last["seconds"]
    except KeyError:
        return float("inf")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=Path)
    parser.add_argument("--cross-cxx")
    parser.add_argument("--sources", type=Path, default=SCRIPT.parents[1])
    parser.add_argument("only", nargs="*", type=Path, metavar="SOURCE")
    options = parser.parse_intermixed_args()
    build, sources = options.build.resolve(), options.sources.resolve()
    database = build / "compile_commands.json"
    if not database.exists():
        sys.exit(f"check-tidy: {database} is missing: configure the build first")
    commands = our_commands(database, sources)
    if not commands:
        sys.exit(f"check-tidy: no sources of ours in {database}")
    if options.only:
        only = {str(path.resolve()) for path in options.only}
        commands = [command for command in commands if command["file"] in only]
        unknown = sorted(only - {command["file"] for command in commands})
        if unknown:
            sys.exit(f"check-tidy: {database} has no command for {unknown[0]}")

    checker = Checker(build, sources, options.cross_cxx)
    units = [(command, *checker.unit(command)) for command in commands]
    # The longest first, so that the runs end together: those never passed, then by last time.
    units.sort(key=lambda unit: -seconds_last_time(unit[1]))
    checked, unchanged, taken, failed = [], 0, 0, []
    for command, record, key in units:
        record.parent.mkdir(parents=True, exist_ok=True)
        with open(lock_of(record), "w") as held:
            try:
                fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                taken += 1  # another run is checking it
                continue
            # Read again now that it is ours: another run may have passed it since the sort.
            if checker.passed_before(record, key):
                unchanged += 1
                continue
            output, passed = checker.check(command, record, key)
        name = os.path.relpath(command["file"], sources)
        checked.append(name)
        if output:
            print(output, file=sys.stderr if passed else sys.stdout)
        if not passed:
            failed.append(name)

    checker.forget_all_but(record for _, record, _ in units)

    print(f"check-tidy: checked {len(checked)} of {len(units)} commands "
          f"({', '.join(checked) or 'none'}); {unchanged} unchanged since they passed, {taken} "
          f"taken by another run, in {build}")
    if failed:
        print(f"check-tidy: findings in {', '.join(failed)} (fix them, or NOLINT(check): reason)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
