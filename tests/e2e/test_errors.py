"""A game that cannot be started is reported in plain words; then the launcher ends, drawing nothing."""

import time
import unittest

from e2e import COMMAND_LINES, TITLE, LauncherTest, effect_runs, index_of


class FailedStartTest(LauncherTest):
    def error_box(self, timeout=20):
        """The message box's text, once the launcher's window has given way to it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            window = self.driver("describe", check=False)
            if isinstance(window, dict):
                statics = [c["text"] for c in window["children"] if c["class"].lower() == "static"]
                texts = [t for t in statics if t]
                if texts:
                    return window, texts
            time.sleep(0.2)
        self.fail("no error message appeared")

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
                box, texts = self.error_box()
                message = "\n".join(texts)
                self.assertEqual(box["caption"], TITLE)
                self.assertIn("The game could not be started.", message)
                self.assertIn(COMMAND_LINES["Command2"], message)
                self.assertTrue(any(r in message for r in reason), message)
                self.assert_still_running(0.5)  # until the user has read it
                self.driver("keys", "RETURN")
                self.assertEqual(self.wait_launcher_exit(), 1)

                calls = self.relay()
                start = index_of(calls, "CreateProcessW")
                self.assertIsNotNone(start)
                self.assertEqual([r for r in effect_runs(calls) if r.index > start], [],
                                 "no closing effect after a failed start")
                self.assertEqual(self.launches(expect=1, timeout=0.5), [])


if __name__ == "__main__":
    unittest.main()
