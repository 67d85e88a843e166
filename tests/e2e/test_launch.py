"""A difficulty button, by mouse or keyboard, starts the game with its own line; then the launcher ends."""

import shutil
import unittest

from e2e import COMMAND_LINES, GAME, LauncherTest, index_of


class LaunchTest(LauncherTest):
    def launch_and_check(self, action, want_button):
        work = self.session.drive_c / "work"
        work.mkdir(exist_ok=True)
        self.start_launcher(relay=True, cwd=work)
        action()
        self.assertEqual(self.wait_launcher_exit(), 0)
        started = [c for c in self.relay() if c.name == "CreateProcessW"]
        self.assertEqual(len(started), 1, "one game, however often the button was pressed")
        records = self.launches(expect=1)
        self.assertEqual(len(records), 1, records)
        game = records[0]
        self.assertEqual(game["commandLine"], COMMAND_LINES[want_button])
        self.assertTrue(game["showWindowFlag"])
        self.assertEqual(game["showWindow"], 1)  # normal size, with the focus
        self.assertEqual(game["cwd"].rstrip("\\").lower(), r"c:\work")

    def test_a_click_on_each_button_starts_its_skill(self):
        for button in ("Command1", "Command2", "Command3"):
            with self.subTest(button=button):
                self.launch_and_check(lambda: self.driver("click", button), button)
                self.record.unlink()

    def test_keyboard_launches_as_a_click_does(self):
        cases = [
            (["SPACE"], "Command1"),                           # the focus starts on Command1
            (["RETURN"], "Command1"),                          # Enter presses the focused button
            (["TAB", "TAB", "SPACE"], "Command2"),             # Text1 lies between them
            (["TAB", "TAB", "TAB", "RETURN"], "Command3"),
            (["TAB", "RETURN"], "Command3"),                   # on Text1, Enter means the default
            (["SHIFT+TAB", "SPACE"], "Command3"),              # backwards from the first
        ]
        for keys, button in cases:
            with self.subTest(keys=keys):
                self.launch_and_check(lambda: self.driver("keys", *keys), button)
                self.record.unlink()

    def test_double_clicks_and_held_keys_start_one_game(self):
        cases = [
            (("click", "Command2", "--double"), "Command2"),
            (("keys", "--repeat", "20", "RETURN"), "Command1"),
        ]
        for args, button in cases:
            with self.subTest(args=args):
                self.launch_and_check(lambda: self.driver(*args), button)
                self.record.unlink()

    def test_only_the_games_program_ever_starts_whatever_else_lies_beside_it(self):
        # Names the system would try for an unquoted line with blanks, before or instead of the
        # game: each a program that records its start, or a folder.
        plants = {
            "Duke3d map.exe": "program",
            "Duke3d map gromel.exe": "program",
            "Duke3d": "program",  # no extension
            "Duke3d folder": "folder",
        }
        for name, kind in plants.items():
            for installed in (True, False):
                with self.subTest(plant=name, game_installed=installed):
                    self.install_game("stand-in" if installed else "missing")
                    self.game_dir.mkdir(exist_ok=True)
                    if kind == "folder":
                        (self.game_dir / "Duke3d").mkdir()
                    else:
                        shutil.copy(self.standin_exe, self.game_dir / name)
                    self.start_launcher()
                    self.driver("click", "Command1")
                    if installed:
                        self.assertEqual(self.wait_launcher_exit(), 0)
                        records = self.launches(expect=1)
                        self.assertEqual([(r["program"].lower(), r["commandLine"]) for r in records],
                                         [(GAME.lower(), COMMAND_LINES["Command1"])])
                    else:
                        _, message = self.error_box()
                        self.assertIn(f"looks for the game at {GAME}", message)
                        self.answer_box()
                        self.assertFalse(self.record.exists(), "nothing was started")

    def test_escape_and_text_field_start_nothing(self):
        self.start_launcher(relay=True)
        self.driver("keys", "ESCAPE")
        self.driver("click", "Text1")
        self.assert_still_running()
        self.assertIsNone(index_of(self.relay(), "CreateProcessW"))


if __name__ == "__main__":
    unittest.main()
