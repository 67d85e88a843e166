"""The exe of a signed release starts and shows its window, as the unsigned one does."""

import unittest

import pefile

from e2e import LauncherTest, required_path
from facts import CAPTION

SIGNED_EXE = required_path("GROMEL_SIGNED_EXE")
SECURITY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]


class SignedTest(LauncherTest):
    def test_the_signed_exe_starts_and_its_window_shows(self):
        directory = pefile.PE(SIGNED_EXE, fast_load=True).OPTIONAL_HEADER.DATA_DIRECTORY[SECURITY]
        self.assertGreater(directory.Size, 0, "the exe carries a signature")
        self.start_launcher(exe=SIGNED_EXE)
        window = self.describe()
        self.assertEqual(window["caption"], CAPTION)
        self.assertTrue(all(child["visible"] for child in window["children"]))
        self.driver("close")
        self.assertEqual(self.wait_launcher_exit(), 0)


if __name__ == "__main__":
    unittest.main()
