"""A difficulty button, by mouse or keyboard, starts the game with its own line; then the launcher ends."""

import shutil
import unittest

from e2e import COMMAND_LINES, GAME, LauncherTest, effect_runs, index_of


# Longer than the launcher may take to end: a launcher that waited for its game would not end.
GAME_RUNS_FOR = 60


class LaunchTest(LauncherTest):
    def launch_and_check(self, action, want_button):
        work = self.session.drive_c / "work"
        work.mkdir(exist_ok=True)
        self.record.unlink(missing_ok=True)  # each case reads only its own game's record
        self.start_launcher(relay=True, cwd=work, GROMEL_STANDIN_LINGER=GAME_RUNS_FOR)
        try:
            action()
            self.assertEqual(self.wait_launcher_exit(), 0)
            records = self.launches(expect=1)
            running = [self.driver("process", str(r["pid"]))["running"] for r in records]
        finally:
            self.end_games()
        self.assertEqual(len(records), 1, records)
        self.assertEqual(running, [True], "the launcher ended while its game still runs")
        game = records[0]
        self.assertEqual(game["commandLine"], COMMAND_LINES[want_button])
        self.assertTrue(game["showWindowFlag"])
        self.assertEqual(game["showWindow"], 1)  # normal size, with the focus
        self.assertEqual(game["cwd"].rstrip("\\").lower(), r"c:\work")

        calls = self.relay()
        started = [i for i, c in enumerate(calls) if c.name == "CreateProcessW"]
        self.assertEqual(len(started), 1, "one game, however often the button was pressed")
        shown = index_of(calls, "ShowWindow")
        closing = [run for run in effect_runs(calls) if run.index > shown]
        self.assertEqual([(run.index > started[0], len(run.frames)) for run in closing], [(True, 500)],
                         "one closing effect, after the game has started")
        self.assert_picture_thread_ended_before_the_program(calls, started[0])

    def end_games(self):
        """Ends the stand-ins that the records name, if they still run."""
        for record in self.launches(expect=0):
            self.driver("end-process", str(record["pid"]))

    def test_a_click_on_each_button_starts_its_skill(self):
        for button in ("Command1", "Command2", "Command3"):
            with self.subTest(button=button):
                self.launch_and_check(lambda: self.driver("click", button), button)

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

    def test_nothing_more_is_raised_behind_a_launch(self):
        # Under Wine, input queued behind the click comes after the launcher's quit request;
        # posted and sent messages come before it, on Windows too, so they show a launcher that
        # forgets it has ended.
        cases = [
            (("click", "Command2", "--double"), "Command2"),
            (("keys", "--repeat", "20", "RETURN"), "Command1"),
            (("post", "click:Command2", "close"), "Command2"),         # a close request behind it
            (("send-click", "Command3", "--repeat", "2"), "Command3"),  # while the effect runs
        ]
        for args, button in cases:
            with self.subTest(args=args):
                self.launch_and_check(lambda: self.driver(*args), button)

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
