"""The download for players: what the zip holds, that its checksums hold, and its readme."""

import hashlib
import os
import re
import unittest
import zipfile
from pathlib import Path, PureWindowsPath

import pefile

from facts import BUTTONS, CONTROL, GAME
from peresources import file_version, version_strings


class ReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip_path = Path(os.environ["GROMEL_RELEASE_ZIP"])
        cls.exe = Path(os.environ["GROMEL_EXE"])
        with zipfile.ZipFile(cls.zip_path) as archive:
            cls.names = archive.namelist()
            cls.files = {name: archive.read(name) for name in cls.names}
            cls.infos = archive.infolist()

    def test_it_is_named_for_the_version_and_holds_the_exe_the_readme_and_their_checksums(self):
        version = file_version(pefile.PE(self.exe))
        self.assertEqual(self.zip_path.name, f"gromel-{version}-win32.zip")
        self.assertEqual(self.names, ["gromel.exe", "README.txt", "SHA256SUMS"])
        self.assertEqual(self.files["gromel.exe"], self.exe.read_bytes(), "the exe as built")

    def test_the_checksums_name_every_other_file_and_match_it(self):
        lines = self.files["SHA256SUMS"].decode("ascii").splitlines()
        listed = {}
        for line in lines:
            digest, name = line.split("  ", 1)
            listed[name] = digest
        self.assertEqual(set(listed), set(self.names) - {"SHA256SUMS"})
        for name, digest in listed.items():
            with self.subTest(file=name):
                self.assertEqual(digest, hashlib.sha256(self.files[name]).hexdigest())

    def test_the_readme_tells_a_player_what_it_needs_in_windows_line_ends(self):
        text = self.files["README.txt"].decode("ascii")
        self.assertNotIn("\n", text.replace("\r\n", ""), "every line ends in CR LF")
        strings = version_strings(pefile.PE(self.exe))
        self.assertIn(f"version {strings['040904B0']['ProductVersion']}", text)
        for words in (str(PureWindowsPath(GAME).parent), str(GAME),
                      "Nothing is installed and nothing is written"):
            self.assertIn(words, text.replace("\r\n", " ").replace("  ", " "))
        # The difficulties, one a line: each button's caption and skill, and nothing else.
        listed = re.findall(r"^ {4}(\S.*?) {2,}skill (\d+)\r$", text, re.M)
        self.assertEqual(listed, [(CONTROL[b].text, str(CONTROL[b].skill)) for b in BUTTONS])

    def test_nothing_of_the_build_machine_is_in_it(self):
        for info in self.infos:
            with self.subTest(file=info.filename):
                self.assertEqual(info.date_time, (1980, 1, 1, 0, 0, 0))
                self.assertEqual(info.create_system, 0)
                self.assertNotIn("/", info.filename)


if __name__ == "__main__":
    unittest.main()
