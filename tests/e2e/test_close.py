"""Any close request ends the launcher through one closing effect, and starts no game."""

import unittest

from e2e import LauncherTest, effect_runs, index_of


class CloseTest(LauncherTest):
    def close_box(self):
        r = self.describe()["windowRect"]
        # The close box is the right-most caption button.
        self.driver("click-at", str(r["right"] - 14), str(r["top"] + 12))

    def log_off_after_a_cancelled_one(self):
        # Another program refused the first: the session goes on, and so does the launcher.
        self.driver("endsession", "--cancelled")
        self.assert_still_running()
        self.driver("endsession")

    def test_every_kind_of_close_request_ends_the_launcher_once(self):
        cases = {
            "WM_CLOSE": lambda: self.driver("close"),
            "system menu Close": lambda: self.driver("sysclose"),
            "Alt+F4": lambda: self.driver("keys", "ALT+F4"),
            "close box": self.close_box,
            "log-off": lambda: self.driver("endsession"),
            "log-off after a cancelled one": self.log_off_after_a_cancelled_one,
        }
        for name, close in cases.items():
            with self.subTest(close=name):
                self.start_launcher(relay=True)
                close()
                self.assertEqual(self.wait_launcher_exit(), 0)
                calls = self.relay()
                shown = index_of(calls, "ShowWindow")
                after_show = [run for run in effect_runs(calls) if run.index > shown]
                self.assertEqual(len(after_show), 1, "one closing effect")
                self.assertEqual(len(after_show[0].frames), 500)
                # The picture's thread is waited for to its end once the window has gone.
                self.assert_picture_thread_ended_before_the_program(
                    calls, index_of(calls, "DestroyWindow"))
                self.assertIsNone(index_of(calls, "CreateProcessW"))
                self.assertFalse(self.record.exists(), "no game was started")


if __name__ == "__main__":
    unittest.main()
