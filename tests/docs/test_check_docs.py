"""The documents' check, on a made-up repository: which names it takes for the repository's, and
which of those it finds missing."""

import os
import runpy
import unittest
from pathlib import PurePosixPath

check_docs_missing = runpy.run_path(os.environ["GROMEL_CHECK_DOCS"])["missing"]

FILES = {PurePosixPath(p) for p in ("README.md", "launcher/LaunchTable.h", "launcher/Main.cpp",
                                    "bench/README.md", "bench/effect/EffectBench.cpp")}
FOLDERS = {parent for f in FILES for parent in f.parents}


def missing(text, here="."):
    return list(check_docs_missing(text, PurePosixPath(here), FILES, FOLDERS))


class CheckDocsTest(unittest.TestCase):
    def test_a_name_of_the_repository_is_found_or_reported(self):
        cases = [
            ("`launcher/LaunchTable.h`", "."), ("`launcher/`", "."), ("`Main.cpp`", "."),
            ("[the bench](bench/README.md)", "."), ("`effect/EffectBench.cpp`", "bench"),
            ("`effect/`", "."),
        ]
        for text, here in cases:
            with self.subTest(text=text):
                self.assertEqual(missing(text, here), [])
        stale = ["`launcher/LaunchTable.cpp`", "`LaunchTable.cpp`", "`runtime/`", "`core/`",
                 "![shot](docs/gone.png)", "`effect/EffectBench.cpp`"]  # not from the root
        for text in stale:
            with self.subTest(text=text):
                self.assertEqual(len(missing(text)), 1, text)

    def test_what_is_not_the_repository_s_is_left_alone(self):
        for text in ("`build/mingw-i686/launcher/gromel.exe`", r"`C:\Duke3d\Duke3d.exe`",
                     "`/usr/include/stb`", "<https://example.org/a/b>", "`gromel-VERSION-win32.zip`",
                     "`windows.h`", "`compile_commands.json`", "`ctest --preset native`",
                     "`tests/e2e/test_*.py`"):
            with self.subTest(text=text):
                self.assertEqual(missing(text), [])


if __name__ == "__main__":
    unittest.main()
