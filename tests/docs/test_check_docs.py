"""The documents' check, on a made-up repository and a made-up design: which names it takes for the
repository's and which of those it finds missing, and which statements of the design it finds
wrong, on which line."""

import os
import runpy
import unittest
from pathlib import PurePosixPath
from types import SimpleNamespace

check_docs = runpy.run_path(os.environ["GROMEL_CHECK_DOCS"])

FILES = {PurePosixPath(p) for p in ("README.md", "launcher/core/LaunchTable.h", "launcher/Main.cpp",
                                    "bench/README.md", "bench/effect/EffectBench.cpp",
                                    "tests/facts.py", "tests/facts_header.py")}
FOLDERS = {parent for f in FILES for parent in f.parents}


def missing(text, here="."):
    return [what for _, what in check_docs["missing"](text, PurePosixPath(here), FILES, FOLDERS)]


def made_up_design():
    """Two difficulty buttons with a text field between them; the second is the default."""
    controls = tuple(SimpleNamespace(name=name, text=text, skill=skill)
                     for name, text, skill in (("Command1", "GO EASY", 2),
                                               ("Text1", "   PICK ONE !", None),
                                               ("Command2", "GO HARD!", 3)))
    game = r"D:\Games\Game"
    return SimpleNamespace(
        HERE=PurePosixPath("tests/facts.py"), CAPTION="A WINDOW: OF OURS", TOOLTIP="TIP!",
        CONTROLS=controls, CONTROL={c.name: c for c in controls}, BUTTONS=("Command1", "Command2"),
        DEFAULT_BUTTON="Command2", GAME_COMMAND=game, GAME=game + ".exe",
        COMMAND_LINES={c.name: f"{game} map lvl /s{c.skill}" for c in controls if c.skill})


DESIGN = made_up_design()
TABLE = ("| Button | Starts `D:\\Games\\Game.exe` with the command line |\n|---|---|\n"
         "| GO EASY | `D:\\Games\\Game map lvl /s2` |\n"
         "| GO HARD! | `D:\\Games\\Game map lvl /s3` |\n")


def misstated(text, markdown=True):
    return list(check_docs["misstated"](text, DESIGN, markdown))


class CheckDocsTest(unittest.TestCase):
    def test_a_name_of_the_repository_is_found_or_reported(self):
        cases = [
            ("`launcher/core/LaunchTable.h`", "."), ("`launcher/`", "."), ("`Main.cpp`", "."),
            ("[the bench](bench/README.md)", "."), ("`effect/EffectBench.cpp`", "bench"),
            ("`effect/`", "."), ("`LaunchTable.h`", "."),  # a bare name, anywhere
            ("| `launcher/` | `Main.cpp`, in `core/`, `core/LaunchTable.h` |", "."),
            ("| `tests/facts.py` | and `facts_header.py` |", "."),  # the file's folder
        ]
        for text, here in cases:
            with self.subTest(text=text):
                self.assertEqual(missing(text, here), [])
        stale = ["`launcher/LaunchTable.cpp`", "`LaunchTable.cpp`", "`runtime/`", "`effects/`",
                 "![shot](docs/gone.png)", "`effect/EffectBench.cpp`",  # not from the root
                 "| `launcher/` | the table (`LaunchTable.h`) |",  # it is in launcher/core/
                 "| `bench/` | `Main.cpp` |"]
        for text in stale:
            with self.subTest(text=text):
                self.assertEqual(len(missing(text)), 1, text)
        self.assertEqual(missing("| `launcher/` | the table (`LaunchTable.h`) |"),
                         ["LaunchTable.h is not in launcher/"])

    def test_what_is_not_the_repository_s_is_left_alone(self):
        for text in ("`build/mingw-i686/launcher/gromel.exe`", r"`C:\Duke3d\Duke3d.exe`",
                     "`/usr/include/stb`", "<https://example.org/a/b>",
                     "`gromel-VERSION-win32.zip`",
                     "`windows.h`", "`compile_commands.json`", "`ctest --preset native`",
                     "`tests/e2e/test_*.py`", "`build/<preset>/tidy/`"):
            with self.subTest(text=text):
                self.assertEqual(missing(text), [])

    def test_what_the_design_says_passes(self):
        agreeing = [
            TABLE,
            "The window of A WINDOW: OF OURS has two picture buttons and three controls.",
            "`Command1`, `Text1`, `Command2_Click` and `IDC_COMMAND2`; `Form1` is the window.",
            'A click on `Command2`, "GO HARD!":\n\n1. step\n',
            'Then `Command2_Click` starts "D:\\Games\\Game map lvl /s3", the program it names.',
            "Enter elsewhere presses the default button, GO HARD!, Esc starts nothing.",
            "The text field shows TIP! and PICK ONE !; JPEG, DPI and SSE2 are no texts.",
            "Two rows for one button, one per difficulty, and the four programs of the bench.",
            "Written as code, `READY FOR ACTION` is no statement of the design.",
            "It looks for `D:\\Games\\Game.exe`, in D:\\Games. The line starts `D:\\Games\\Game`.",
        ]
        for text in agreeing:
            with self.subTest(text=text):
                self.assertEqual(misstated(text), [])
        readme = ("GROMEL - DUKE 3D LEVEL LAUNCHER\n\n"
                  "    GO EASY    skill 2\n    GO HARD!   skill 3\n")
        self.assertEqual(misstated(readme, markdown=False), [], "the player's readme")

    def test_a_statement_that_the_design_no_longer_makes_fails_on_its_line(self):
        stale = [
            ("a caption in the table", TABLE.replace("| GO EASY |", "| GO SOFT |"), 3),
            ("a line in the table", TABLE.replace("lvl /s3", "lvl /s4"), 4),
            ("the table's program", TABLE.replace("Game.exe", "Old.exe"), 1),
            ("a row too many", TABLE + "| GO MAD! | `D:\\Games\\Game map lvl /s4` |\n", 5),
            ("a row too few", TABLE.rsplit("| GO HARD!", 1)[0], 4),
            ("a skill listed", "intro\n    GO EASY    skill 2\n    GO HARD!   skill 4\n", 3),
            ("a button listed that is gone",
             "    GO EASY    skill 2\n    GO HARD!   skill 3\n    GO MAD!    skill 4\n", 3),
            ("a caption listed", "    GO SOFT    skill 2\n    GO HARD!   skill 3\n", 1),
            ("a button not listed", "    GO EASY    skill 2\n", 1),
            ("the buttons counted", "one line\nwith three\npicture buttons", 2),
            ("the controls counted", "the four controls", 1),
            ("a control named", "a failing check names `Command3`", 1),
            ("a handler named", "\n\n`Command3_Click` calls it", 3),
            ("an id named", "for its id, `IDC_COMMAND3`", 1),
            ("a caption after a name", 'A click on `Command2`, "GO EASY":', 1),
            ("a caption the window has not", "Enter on it presses IMPOSSIBLE!", 1),
            ("the default button", "Enter presses the default button, GO EASY, there", 1),
            ("a line quoted", 'It starts "D:\\Games\\Game map lvl /s4".', 1),
            ("a button's line after its name",
             "`Command1_Click` starts `D:\\Games\\Game map lvl /s3`", 1),
            ("the game's path", "a\nb\nThe game is looked for at `C:\\Duke3d\\Duke3d.exe`.", 3),
            ("the game's folder", "It must be installed in C:\\Duke3d.", 1),
        ]
        for name, text, line in stale:
            with self.subTest(name):
                found = misstated(text, markdown=not name.endswith("listed"))
                self.assertEqual([at for at, _ in found], [line], found)
                self.assertIn("tests/facts.py", found[0][1], "the facts' place")


if __name__ == "__main__":
    unittest.main()
