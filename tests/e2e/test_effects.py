"""The explode and implode effects, read from the relay trace of the real launcher."""

import unittest

from e2e import (EffectRun, LauncherTest, effect_frames, effect_runs, index_of, rect_of,
                 relay_text)
from facts import BACK_COLOR_INDEX, BUTTONS, COMMAND_LINES, GAME


class EffectsTest(LauncherTest):
    def run_launcher(self, finish):
        """Runs the launcher to its end; returns its outer rectangle and its effects."""
        self.start_launcher(relay=True)
        window = self.describe()
        finish()
        self.assertEqual(self.wait_launcher_exit(), 0)
        calls = self.relay()
        shown = index_of(calls, "ShowWindow")
        self.assertIsNotNone(shown)
        self.assertEqual(calls[shown].args[0], window["hwnd"])
        return rect_of(window["windowRect"]), calls, shown, effect_runs(calls)

    def test_opening_explodes_before_the_window_is_shown_and_closing_implodes(self):
        rect, calls, shown, runs = self.run_launcher(lambda: self.driver("close"))
        self.assertEqual(len(runs), 2, "one effect to open, one to close")
        explode, implode = runs
        self.assertLess(explode.index, shown)
        self.assertGreater(implode.index, shown)
        self.assertEqual(explode.frames, effect_frames(rect, 500, growing=True))
        self.assertEqual(explode.frames[-1], rect, "the last frame covers the whole window")
        self.assertEqual(implode.frames, effect_frames(rect, 500, growing=False))
        hwnd = calls[shown].args[0]
        for run in runs:
            self.assert_effect_protocol(run, hwnd)

    def test_a_launch_starts_the_game_then_implodes_then_ends(self):
        button = BUTTONS[-1]
        rect, calls, shown, runs = self.run_launcher(lambda: self.driver("click", button))
        started = index_of(calls, "CreateProcessW")
        self.assertIsNotNone(started)
        # The program by its full name, and the line as it is.
        self.assertEqual(calls[started].texts[0], relay_text(GAME))
        self.assertEqual(calls[started].texts[1], relay_text(COMMAND_LINES[button]))
        after = [run for run in runs if run.index > shown]
        self.assertEqual(len(after), 1, "a launch draws one closing effect, not two")
        implode = after[0]
        self.assertGreater(implode.index, started)
        self.assertEqual(implode.frames, effect_frames(rect, 500, growing=False))
        self.assert_effect_protocol(implode, calls[shown].args[0])
        end = implode.index + len(implode.frames) + len(EffectRun.TEARDOWN)
        later = {c.name for c in calls[end:]}
        self.assertFalse(later & {"Rectangle", "GetDC", "CreateProcessW", "ShowWindow"}, later)
        self.assertEqual(len(self.launches(expect=1)), 1)

    def test_the_brush_follows_the_button_text_colour(self):
        old = self.driver("syscolor", str(BACK_COLOR_INDEX))
        self.addCleanup(self.driver, "syscolor", str(BACK_COLOR_INDEX), str(old))
        self.driver("syscolor", str(BACK_COLOR_INDEX), "3366CC")
        _, calls, shown, runs = self.run_launcher(lambda: self.driver("close"))
        self.assertEqual(len(runs), 2)
        for run in runs:
            self.assert_effect_protocol(run, calls[shown].args[0], want_color=0x00CC6633)


if __name__ == "__main__":
    unittest.main()
