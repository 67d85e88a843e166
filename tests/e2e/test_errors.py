"""Run-time errors reach the user in plain words in one message box; then the program ends."""

import time
import unittest

from e2e import COMMAND_LINES, TITLE, LauncherTest, effect_runs, index_of, required_path

OVERFLOW = "Overflow: the window's position or size is outside the range the animation can draw."


class ErrorBoxTest(LauncherTest):
    def error_box(self, timeout=20):
        """The message box's text, once it has come up in place of the window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            window = self.driver("describe", check=False)
            if isinstance(window, dict):
                statics = [c["text"] for c in window["children"] if c["class"].lower() == "static"]
                texts = [t for t in statics if t]
                if texts:
                    return window, "\n".join(texts)
            time.sleep(0.2)
        self.fail("no error message appeared")

    def answer_box(self, want_exit=1):
        self.driver("keys", "RETURN")
        self.assertEqual(self.wait_launcher_exit(), want_exit)


class FailedStartTest(ErrorBoxTest):
    def test_a_missing_or_broken_game_shows_why_and_ends_the_launcher(self):
        # The system's own words: Windows' first, then Wine's.
        cases = [
            ("missing", ("The system cannot find the file specified.", "File not found.")),
            ("not-a-program", (f"{COMMAND_LINES['Command2']} is not a valid Win32 application.",
                               f"Bad EXE format for {COMMAND_LINES['Command2']}.")),
        ]
        for kind, reason in cases:
            with self.subTest(game=kind):
                self.install_game(kind)
                self.start_launcher(relay=True)
                self.driver("click", "Command2")
                box, message = self.error_box()
                self.assertEqual(box["caption"], TITLE)
                self.assertIn("The game could not be started.", message)
                self.assertIn(COMMAND_LINES["Command2"], message)
                self.assertTrue(any(r in message for r in reason), message)
                self.assert_still_running()  # until the user has read it
                self.answer_box()

                calls = self.relay()
                start = index_of(calls, "CreateProcessW")
                self.assertIsNotNone(start)
                self.assertEqual([r for r in effect_runs(calls) if r.index > start], [],
                                 "no closing effect after a failed start")
                self.assertFalse(self.record.exists(), "no game was started")


class FailedLoadTest(ErrorBoxTest):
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
