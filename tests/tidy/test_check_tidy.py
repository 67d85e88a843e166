"""The clang-tidy checker on sources made up for it: what it takes for a pass that still holds, and
what makes it check a command again."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK_TIDY = os.environ["GROMEL_CHECK_TIDY"]
# A check with a finding that a line can make: 0 for a null pointer.
CONFIG = "Checks: '-*,modernize-use-nullptr'\nWarningsAsErrors: '*'\nHeaderFilterRegex: '.*'\n"
CHECKED = re.compile(r"^check-tidy: checked \d+ of \d+ commands \((.*?)\);", re.M)


def checked_names(stdout):
    """The sources that a run of the checker names as those it ran clang-tidy on."""
    named = CHECKED.search(stdout).group(1)
    return [] if named == "none" else named.split(", ")


class CheckTidyTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.root = Path(scratch.name)
        self.build = self.root / "build"
        self.build.mkdir()
        self.write(".clang-tidy", CONFIG)
        self.write("shape.h", "#pragma once\ninline int Side() { return 2; }\n")
        self.write("area.h", "#pragma once\n")
        self.write("square.cpp", '#include "shape.h"\nint Square() { return Side() * Side(); }\n')
        self.write("circle.cpp", '#include "area.h"\nint Radius() { return VALUE; }\n')
        self.commands({"square.cpp": "", "circle.cpp": "-DVALUE=1"})

    def write(self, name, text):
        (self.root / name).write_text(text)

    def commands(self, flags):
        self.write("build/compile_commands.json", json.dumps([
            {"directory": str(self.build), "file": str(self.root / name),
             "command": f"c++ -std=c++17 {extra} -c {self.root / name}"}
            for name, extra in flags.items()]))

    def command(self, *only):
        return [sys.executable, CHECK_TIDY, str(self.build), "--sources", str(self.root),
                *(str(self.root / name) for name in only)]

    def run_check(self, *only):
        return subprocess.run(self.command(*only), capture_output=True, text=True)

    def checked(self, *only, want_code=0):
        """The sources the checker ran clang-tidy on, once it has exited as wanted."""
        done = self.run_check(*only)
        self.assertEqual(done.returncode, want_code, done.stdout + done.stderr)
        return sorted(checked_names(done.stdout))

    def test_a_pass_holds_until_something_its_check_reads_changes(self):
        self.assertEqual(self.checked(), ["circle.cpp", "square.cpp"], "a new build checks all")
        self.assertEqual(self.checked(), [], "nothing changed")
        changes = [
            ("a header it includes", lambda: self.write("shape.h", "#pragma once\n"
                                                        "inline int Side() { return 3; }\n"),
             ["square.cpp"]),
            ("the source itself", lambda: self.write("circle.cpp", '#include "area.h"\n'
                                                     "int Radius() { return VALUE + 1; }\n"),
             ["circle.cpp"]),
            ("a compile flag", lambda: self.commands({"square.cpp": "",
                                                      "circle.cpp": "-DVALUE=2"}),
             ["circle.cpp"]),
            ("a header that a changed header now includes", lambda: self.write(
                "area.h", '#pragma once\n#include "shape.h"\n'), ["circle.cpp"]),
            ("the header included through it", lambda: self.write(
                "shape.h", "#pragma once\ninline int Side() { return 4; }\n"),
             ["circle.cpp", "square.cpp"]),
            (".clang-tidy", lambda: self.write(".clang-tidy", CONFIG + "# the same checks\n"),
             ["circle.cpp", "square.cpp"]),
            ("nothing", lambda: None, []),
        ]
        for what, change, want in changes:
            with self.subTest(changed=what):
                change()
                self.assertEqual(self.checked(), want)

    def test_given_a_source_it_checks_that_one_and_keeps_the_others_passes(self):
        self.assertEqual(self.checked("square.cpp"), ["square.cpp"])
        self.assertEqual(self.checked(), ["circle.cpp"], "square.cpp's pass is kept")
        self.assertEqual(self.checked("square.cpp"), [])
        self.assertEqual(self.checked(), [], "circle.cpp's pass is kept too")
        self.write("area.h", "#pragma once\n// changed\n")
        self.assertEqual(self.checked("square.cpp"), [], "circle.cpp's change is not its")
        self.assertEqual(self.checked("circle.cpp"), ["circle.cpp"])
        done = self.run_check("triangle.cpp")
        self.assertEqual(done.returncode, 1)
        self.assertIn("has no command for", done.stdout + done.stderr)

    def test_a_finding_fails_and_keeps_no_pass(self):
        self.assertEqual(self.checked(), ["circle.cpp", "square.cpp"])
        self.write("shape.h", "#pragma once\ninline int* Side() { return 0; }\n")
        done = self.run_check()
        self.assertEqual(done.returncode, 1)
        self.assertIn("shape.h:2:", done.stdout, "the finding where it stands")
        self.assertIn("check-tidy: findings in square.cpp", done.stdout)
        for attempt in ("again", "once more"):
            with self.subTest(run=attempt):
                self.assertEqual(self.checked(want_code=1), ["square.cpp"])
        self.write("shape.h", "#pragma once\ninline int* Side() { return nullptr; }\n")
        self.write("square.cpp", '#include "shape.h"\nint* Square() { return Side(); }\n')
        self.assertEqual(self.checked(), ["square.cpp"])
        self.assertEqual(self.checked(), [])

    def test_runs_side_by_side_check_each_command_once(self):
        runs = [subprocess.Popen(self.command(), stdout=subprocess.PIPE, text=True)
                for _ in range(4)]
        outputs = [run.communicate()[0] for run in runs]
        self.assertEqual([run.returncode for run in runs], [0] * 4, outputs)
        checked = sorted(name for out in outputs for name in checked_names(out))
        self.assertEqual(checked, ["circle.cpp", "square.cpp"], outputs)


if __name__ == "__main__":
    unittest.main()
