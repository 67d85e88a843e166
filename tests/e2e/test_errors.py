"""Run-time errors reach the user in plain words in one message box; then the program ends."""

import unittest

from e2e import COMMAND_LINES, GAME, TITLE, LauncherTest, effect_runs, index_of, required_path

OVERFLOW = "Overflow: the window's position or size is outside the range the animation can draw."


class FailedStartTest(LauncherTest):
    def test_a_missing_or_broken_game_shows_why_and_ends_the_launcher(self):
        # The system's own words, Windows' and Wine's; and where the launcher looked, when the
        # game is not there.
        not_there = (f"The launcher looks for the game at {GAME} and nowhere else. "
                     "Install the game there, then try again.")
        cases = [
            ("missing", ("The system cannot find the path specified.", "Path not found."),
             not_there),
            ("not-a-program", (f"{COMMAND_LINES['Command2']} is not a valid Win32 application.",
                               f"Bad EXE format for {COMMAND_LINES['Command2']}."), None),
        ]
        for kind, reason, hint in cases:
            with self.subTest(game=kind):
                self.install_game(kind)
                self.start_launcher(relay=True)
                self.driver("click", "Command2")
                box, message = self.error_box()
                self.assertEqual(box["caption"], TITLE)
                self.assertIn("The game could not be started.", message)
                self.assertIn(COMMAND_LINES["Command2"], message)
                self.assertTrue(any(r in message for r in reason), message)
                if hint:
                    self.assertTrue(message.endswith(hint), message)
                else:
                    self.assertNotIn("looks for the game", message)
                self.assert_still_running()  # until the user has read it
                self.answer_box()

                calls = self.relay()
                start = index_of(calls, "CreateProcessW")
                self.assertIsNotNone(start)
                self.assertEqual([r for r in effect_runs(calls) if r.index > start], [],
                                 "no closing effect after a failed start")
                self.assertFalse(self.record.exists(), "no game was started")


class InputBeforeTheBoxTest(LauncherTest):
    def test_keys_and_clicks_sent_before_the_box_appeared_do_not_close_it(self):
        # Faster than the launcher: the second press is queued before the box can appear, or the
        # first is still held when it does.
        cases = {
            "a held Enter": ("keys", "--repeat", "20", "RETURN"),
            "two quick Enters": ("burst", "RETURN", "RETURN"),
            "a click, then Space": ("burst", "click:Command2", "SPACE"),
        }
        for name, press in cases.items():
            with self.subTest(input=name):
                self.install_game("missing")
                self.start_launcher()
                self.driver(*press)
                _, message = self.error_box()
                self.assertIn("The game could not be started.", message)
                # Everything sent before has been handled now, and the box is still there.
                self.assert_still_running()
                self.answer_box()


class FailedLoadTest(LauncherTest):
    def test_an_error_while_the_window_loads_reaches_the_message_box(self):
        # The launcher's form and runtime, with a load handler whose effect overflows.
        self.exe = required_path("GROMEL_FAILING_LOAD")
        self.launcher = self.session.spawn([self.exe], "failing-load")
        box, message = self.error_box()
        self.assertEqual(box["caption"], TITLE)
        self.assertEqual(message, OVERFLOW)
        self.assert_still_running()
        self.answer_box()


if __name__ == "__main__":
    unittest.main()
