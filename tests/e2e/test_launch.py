"""A difficulty button, by mouse or keyboard, starts the game with its own line; then the launcher ends."""

import shutil
import unittest
from pathlib import PureWindowsPath

from e2e import LauncherTest, effect_runs, focus_after, index_of
from facts import BUTTONS, COMMAND_LINES, DEFAULT_BUTTON, GAME, HINT_NOT_THERE, TEXT_FIELDS


# Longer than the launcher may take to end: a launcher that waited for its game would not end.
GAME_RUNS_FOR = 60


def pressed_by(keys):
    """The button that keys press once the window opens: Tab and Shift+Tab walk the tab order
    from its first control, Space presses the focused button, Enter that or else the default."""
    for i, key in enumerate(keys):
        if key in ("TAB", "SHIFT+TAB"):
            continue
        focus = focus_after(keys[:i])
        if key == "SPACE":
            return focus if focus in BUTTONS else None
        return focus if focus in BUTTONS else DEFAULT_BUTTON  # RETURN
    return None


def programs_the_blanks_could_make(line):
    """The files beside the game that the system could take for the program an unquoted line
    names, were it not told the program: the line's first word with no extension, and each run
    of its words from the first with .exe, as long as it stays a name in the game's folder."""
    first, *rest = line.split(" ")
    first = PureWindowsPath(first).name
    runs = [" ".join([first, *rest[:n]]) + ".exe" for n in range(1, len(rest) + 1)]
    return [first] + [name for name in runs if "/" not in name]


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
        for button in BUTTONS:
            with self.subTest(button=button):
                self.launch_and_check(lambda: self.driver("click", button), button)

    def test_keyboard_launches_as_a_click_does(self):
        cases = [
            ["SPACE"],                         # the focus starts on the first control
            ["RETURN"],                        # Enter presses the focused button
            ["TAB", "TAB", "SPACE"],           # past the text field
            ["TAB", "TAB", "TAB", "RETURN"],
            ["TAB", "RETURN"],                 # on the text field, Enter means the default
            ["SHIFT+TAB", "SPACE"],            # backwards from the first
        ]
        for keys in cases:
            with self.subTest(keys=keys):
                button = pressed_by(keys)
                self.assertIsNotNone(button, "a case that presses a button")
                self.launch_and_check(lambda: self.driver("keys", *keys), button)

    def test_nothing_more_is_raised_behind_a_launch(self):
        # Under Wine, input queued behind the click comes after the launcher's quit request;
        # posted and sent messages come before it, on Windows too, so they show a launcher that
        # forgets it has ended.
        first, last = BUTTONS[0], BUTTONS[-1]
        cases = [
            (("click", last, "--double"), last),
            (("keys", "--repeat", "20", "RETURN"), pressed_by(["RETURN"])),
            (("post", f"click:{last}", "close"), last),             # a close request behind it
            (("send-click", first, "--repeat", "2"), first),        # while the effect runs
        ]
        for args, button in cases:
            with self.subTest(args=args):
                self.launch_and_check(lambda: self.driver(*args), button)

    def test_only_the_games_program_ever_starts_whatever_else_lies_beside_it(self):
        # Names the system would try for an unquoted line with blanks, before or instead of the
        # game: each a program that records its start; and a folder of the first word's name.
        line = COMMAND_LINES[BUTTONS[0]]
        names = programs_the_blanks_could_make(line)
        plants = [(name, "program") for name in names] + [(names[0], "folder")]
        for name, kind in plants:
            for installed in (True, False):
                with self.subTest(plant=name, kind=kind, game_installed=installed):
                    self.install_game("stand-in" if installed else "missing")
                    self.game_dir.mkdir(exist_ok=True)
                    if kind == "folder":
                        (self.game_dir / name).mkdir()
                    else:
                        shutil.copy(self.standin_exe, self.game_dir / name)
                    self.start_launcher()
                    self.driver("click", BUTTONS[0])
                    if installed:
                        self.assertEqual(self.wait_launcher_exit(), 0)
                        records = self.launches(expect=1)
                        self.assertEqual([(r["program"].lower(), r["commandLine"]) for r in records],
                                         [(GAME.lower(), line)])
                    else:
                        _, message = self.error_box()
                        self.assertIn(HINT_NOT_THERE.format(game=GAME), message)
                        self.answer_box()
                        self.assertFalse(self.record.exists(), "nothing was started")

    def test_escape_and_text_field_start_nothing(self):
        self.start_launcher(relay=True)
        self.driver("keys", "ESCAPE")
        for field in TEXT_FIELDS:
            self.driver("click", field)
        self.assert_still_running()
        self.assertIsNone(index_of(self.relay(), "CreateProcessW"))


if __name__ == "__main__":
    unittest.main()
