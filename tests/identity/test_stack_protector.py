"""The stack protector: on every unit of ours that goes into a Windows program, and the exe entered
where its guard is set, before the C runtime runs anything protected."""

import json
import os
import re
import shlex
import unittest
from pathlib import Path

import pefile

import linkermap

SOURCE = Path(os.environ["GROMEL_SOURCE_DIR"])
PROTECTOR = "-fstack-protector-strong"
# The targets whose units go without it, each for its reason: the guard's own library sets the
# guard that the protector checks; the tests' DLLs (the driver's probe, the planted fixture and
# the older Windows' stand-in) have no entry of their own to set one; the benchmarks' baselines
# leave out the guard's work, which counts against the launcher; and the stack smasher is built
# once without it, to show what it prevents.
UNPROTECTED = {"stack_guard", "probe_dll", "planted_dll", "windows_version_dll",
               "bench_minimal_window", "bench_explode_only", "bench_floor",
               "stack_smash_unguarded"}
TARGET_FOLDER = re.compile(r"CMakeFiles/(\w+)\.dir/")


def compiled_units():
    """(unit, target, the stack protector option that takes effect) for each C++ unit of ours that
    the cross build compiles. GCC heeds the last such option given."""
    units = []
    for entry in json.loads(Path(os.environ["GROMEL_COMPILE_COMMANDS"]).read_text()):
        unit = Path(entry["file"])
        if not unit.is_relative_to(SOURCE) or unit.suffix != ".cpp":
            continue
        arguments = shlex.split(entry["command"])
        target = TARGET_FOLDER.search(arguments[arguments.index("-o") + 1]).group(1)
        options = [a for a in arguments
                   if a.startswith("-fstack-protector") or a == "-fno-stack-protector"]
        units.append((unit.relative_to(SOURCE).as_posix(), target, options[-1] if options else None))
    return units


class StackProtectorTest(unittest.TestCase):
    def test_every_unit_of_ours_is_compiled_with_the_protector(self):
        units = compiled_units()
        # The program's own code, the platform-free cores among it, all of it compiled here.
        product = {p.relative_to(SOURCE).as_posix() for layer in ("runtime", "effects", "launcher")
                   for p in (SOURCE / layer).glob("*.cpp")}
        self.assertLessEqual(product, {unit for unit, _, _ in units})
        self.assertLessEqual(UNPROTECTED, {target for _, target, _ in units})
        for unit, target, protector in units:
            with self.subTest(unit=unit, target=target):
                self.assertEqual(protector, None if target in UNPROTECTED else PROTECTOR)

    def test_the_exe_is_entered_where_its_guard_is_set(self):
        # Stripped, the exe names no symbol: the linker's map says where each went.
        symbols = linkermap.symbols(os.environ["GROMEL_EXE_MAP"])
        optional = pefile.PE(os.environ["GROMEL_EXE"], fast_load=True).OPTIONAL_HEADER
        self.assertEqual(optional.ImageBase + optional.AddressOfEntryPoint,
                         symbols["GuardedWinMainCRTStartup"])


if __name__ == "__main__":
    unittest.main()
