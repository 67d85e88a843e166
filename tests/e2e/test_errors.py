"""Run-time errors reach the user in plain words in one message box; then the program ends."""

import re
import time
import unittest

import pefile

from e2e import LauncherTest, effect_frames, effect_runs, index_of, required_path
from facts import (BUTTONS, CAPTION, COMMAND_LINES, GAME, HINT_NO_ACCESS, HINT_NOT_A_PROGRAM,
                   HINT_NOT_THERE, NO_PICTURE, OVERFLOW, START_FAILED)

# The button the cases press: any difficulty button starts the game alike.
BUTTON = BUTTONS[0]
# The first words of each hint: what the player can do, naming the one place the launcher looks.
NOT_THERE, NOT_A_PROGRAM, NO_ACCESS = (hint.format(game=GAME) for hint in
                                       (HINT_NOT_THERE, HINT_NOT_A_PROGRAM, HINT_NO_ACCESS))


class ErrorBoxCase(LauncherTest):
    def assert_poked_window_stays(self):
        """Close requests, a click, a log-off and a DPI change sent to the window behind the box:
        it stays, and lets the log-off go on."""
        poked = self.driver("poke-window", BUTTONS[0])
        self.assertTrue(poked["windowExists"])
        # Windows ends the session only if every program answers WM_QUERYENDSESSION with TRUE:
        # a box waiting for the user must not hold up the user's own log-off.
        self.assertEqual(poked["queryEndSession"], 1, "the log-off is not blocked")


class FailedStartCase(ErrorBoxCase):
    def assert_one_failed_start_and_nothing_after(self):
        """The launcher's own calls: one failed start of the game, then no effect at all, and no
        game running. Returns the calls and where the start is."""
        calls = self.relay()
        starts = [i for i, c in enumerate(calls) if c.name == "CreateProcessW"]
        self.assertEqual(len(starts), 1, "one start, not a second")
        self.assertEqual([r for r in effect_runs(calls) if r.index > starts[0]], [],
                         "no closing effect after a failed start")
        self.assertFalse(self.record.exists(), "no game was started")
        return calls, starts[0]


class FailedStartTest(FailedStartCase):
    def hold_game_file(self):
        """Another program holds the game's file open with no sharing, as a virus scanner may."""
        self.install_game("stand-in")
        holder = self.session.spawn([self.driver_exe, "hold-file", GAME, "--timeout", "120"],
                                    "driver-hold-file")
        self.addCleanup(self.session.terminate, holder)
        deadline = time.monotonic() + 30
        while "held" not in holder.log_out.read_text(errors="replace"):
            self.assertIsNone(holder.poll(), holder.log_err.read_text(errors="replace"))
            self.assertLess(time.monotonic(), deadline, "the file was not held in time")
            time.sleep(0.1)

    def test_a_game_that_cannot_start_is_named_with_the_reason_and_what_to_do(self):
        # Each case: how the game lies, and the system's words with the hint that goes with them,
        # as Windows gives them and as Wine does. The system's words name the program, never
        # the whole command line.
        not_a_program = [(f"{GAME} is not a valid Win32 application.", NOT_A_PROGRAM),
                         (f"Bad EXE format for {GAME}.", NOT_A_PROGRAM)]
        cases = [
            ("missing", [("The system cannot find the path specified.", NOT_THERE),
                         ("Path not found.", NOT_THERE)]),
            ("not-a-program", not_a_program),
            ("empty", not_a_program),
            # Windows will not open a folder to run it; Wine reports the handle it could not
            # make, for which there is no hint.
            ("folder", [("Access is denied.", NO_ACCESS), ("Invalid handle.", None)]),
            ("held", [("The process cannot access the file because it is being used by another "
                       "process.", NO_ACCESS), ("Sharing violation.", NO_ACCESS)]),
        ]
        for kind, answers in cases:
            with self.subTest(game=kind):
                if kind == "held":
                    self.hold_game_file()
                else:
                    self.install_game(kind)
                self.start_launcher(relay=True)
                self.driver("click", BUTTON)
                box, message = self.error_box()
                self.assertEqual(box["caption"], CAPTION)
                what, line, reason, *hint = message.split("\n\n")
                self.assertEqual(what, START_FAILED)
                self.assertEqual(line, COMMAND_LINES[BUTTON])
                want_hint = dict(answers).get(reason, "no such reason")
                self.assertNotEqual(want_hint, "no such reason", f"reason: {reason!r}")
                if want_hint:
                    self.assertEqual(len(hint), 1, message)
                    self.assertTrue(hint[0].startswith(want_hint), hint[0])
                else:
                    self.assertEqual(hint, [], message)
                self.assert_still_running()  # until the user has read it
                self.answer_box()

                self.assert_one_failed_start_and_nothing_after()


class ErrorBoxOwnerTest(FailedStartCase):
    def test_the_window_stays_behind_its_box_and_raises_nothing_until_it_is_answered(self):
        # A box owned by a window that is still active opens in front of it (SetForegroundWindow's
        # rules, which Wine does not enforce): so the window must exist, and own it, while it is up.
        self.install_game("missing")
        self.start_launcher(relay=True)
        hwnd = self.window["hwnd"]
        self.driver("click", BUTTON)
        self.error_box()
        box = self.driver("box")
        self.assertEqual(box["owner"], hwnd, "owned by the launcher's window")
        self.assertTrue(box["ownerExists"] and box["ownerVisible"])
        self.assertFalse(box["ownerEnabled"], "the window takes no input while its box is up")
        self.assertTrue(box["foreground"])

        # Close requests, a click, a log-off and a DPI change reach the window meanwhile.
        self.assert_poked_window_stays()
        self.assert_still_running()
        after = self.driver("box")
        self.assertEqual(after["hwnd"], box["hwnd"], "the box is still up")
        self.assertEqual(after["ownerRect"], box["ownerRect"], "no relayout")

        self.answer_box()
        calls, start = self.assert_one_failed_start_and_nothing_after()
        shown = index_of(calls, "MessageBoxW", start)
        self.assertIsNotNone(shown)
        self.assertEqual(calls[shown].args[0], hwnd)
        self.assertIsNone(index_of(calls[:shown], "DestroyWindow"), "the window went before its box")
        self.assertIsNotNone(index_of(calls, "DestroyWindow", shown), "the window goes after it")

    def test_a_close_request_behind_a_failing_click_is_not_handled(self):
        # Posted messages are handled before the quit request that the failing handler leaves:
        # the close request right behind the click must find the form already ending.
        self.install_game("missing")
        self.start_launcher(relay=True)
        self.driver("post", f"click:{BUTTON}", "close")
        self.error_box()
        self.assert_still_running()
        self.answer_box()
        self.assert_one_failed_start_and_nothing_after()


class InputBeforeTheBoxTest(LauncherTest):
    def test_keys_and_clicks_sent_before_the_box_appeared_do_not_close_it(self):
        # Faster than the launcher: the second press is queued before the box can appear, or the
        # first is still held when it does.
        cases = {
            "a held Enter": ("keys", "--repeat", "20", "RETURN"),
            "two quick Enters": ("burst", "RETURN", "RETURN"),
            "a click, then Space": ("burst", f"click:{BUTTON}", "SPACE"),
        }
        for name, press in cases.items():
            with self.subTest(input=name):
                self.install_game("missing")
                self.start_launcher()
                self.driver(*press)
                _, message = self.error_box()
                self.assertIn(START_FAILED, message)
                # Everything sent before has been handled now, and the box is still there.
                self.assert_still_running()
                self.answer_box()


class FailedLoadTest(ErrorBoxCase):
    # Left, top, width and height of the window as failing-load places it: the opening effect's
    # early frames fit 16 bits, its later ones reach past 32767 on the right.
    PLACE = (32167, 100, 800, 600)

    def test_an_error_while_the_window_loads_reaches_the_message_box(self):
        # The launcher's form and runtime, with a load handler whose effect overflows half way.
        self.exe = required_path("GROMEL_FAILING_LOAD")
        self.spawn_launcher(self.exe, [self.exe, *map(str, self.PLACE)], "failing-load",
                            WINEDEBUG="+pid,+relay")
        box, message = self.error_box()
        self.assertEqual(box["caption"], CAPTION)
        self.assertEqual(message, OVERFLOW)
        self.assert_still_running()
        self.window = self.wait_window()  # the box's process is the fixture's
        self.answer_box()

        # The frames up to the first that does not fit, then the DC and the brush given back.
        calls = self.relay()
        runs = effect_runs(calls)
        self.assertEqual(len(runs), 1, "no frame after the one that overflowed")
        left, top, width, height = self.PLACE
        frames = effect_frames((left, top, left + width, top + height), 500, growing=True)
        fit = next(i for i, f in enumerate(frames) if not all(-32768 <= v <= 32767 for v in f))
        self.assertTrue(0 < fit < 500, "the place stops the walk half way")
        self.assertEqual(runs[0].frames, frames[:fit])
        destroyed = index_of(calls, "DestroyWindow")
        self.assertIsNotNone(destroyed)
        self.assert_effect_protocol(runs[0], calls[destroyed].args[0])

    def test_an_error_before_the_window_is_shown_gets_its_box_in_front(self):
        # The window was never shown: the box stands on its own, with its own taskbar button.
        self.exe = required_path("GROMEL_FAILING_LOAD")
        self.spawn_launcher(self.exe, [self.exe], "failing-load-front")
        self.error_box()
        box = self.driver("box")
        self.assertIsNone(box["owner"])
        self.assertTrue(box["foreground"], "in front")
        # The hidden window takes no close request while the box is up: it would go, and its
        # quit request would take the box with it before the user has read it.
        self.assert_poked_window_stays()
        self.assert_still_running()
        self.answer_box()


class FailedAfterTheEndTest(ErrorBoxCase):
    def test_a_handler_that_fails_after_ending_the_program_asks_to_quit_no_more(self):
        # The program has its quit request once it has ended, and a second one is never posted:
        # while the error's box is up, it would close the box before the user has read it. No
        # handler runs while the box is up, so the rule is seen here, where a handler fails
        # after ending the program, before its box.
        self.exe = required_path("GROMEL_FAILING_LOAD")
        self.spawn_launcher(self.exe, [self.exe, "click"], "failing-click", WINEDEBUG="+pid,+relay")
        self.window = self.wait_window(timeout=40)
        self.driver("click", BUTTONS[0])
        _, message = self.error_box()
        self.assertEqual(message, "The click failed after it had ended the program.")
        self.assert_still_running()
        self.answer_box()

        calls = self.relay()
        shown = index_of(calls, "MessageBoxW")
        self.assertIsNotNone(shown)
        quits = [c.args[0] for c in calls[:shown] if c.name == "PostQuitMessage"]
        self.assertEqual(quits, [0], "the end's quit request, and no other")


def background_picture_id():
    """IDR_BACKGROUND, as the resource script and the code share it."""
    header = (required_path("GROMEL_RESOURCES") / "resource.h").read_text()
    return int(re.search(r"#define\s+IDR_BACKGROUND\s+(\d+)", header).group(1))


def with_picture(exe, out, picture):
    """A copy of exe whose background picture's bytes are picture(size), of the same size, so
    that nothing else in the image moves."""
    pe = pefile.PE(exe)
    rcdata = next(e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries
                  if e.id == pefile.RESOURCE_TYPE["RT_RCDATA"])
    item = next(e for e in rcdata.directory.entries if e.id == background_picture_id())
    data = item.directory.entries[0].data.struct
    offset, size = pe.get_offset_from_rva(data.OffsetToData), data.Size
    image = bytearray(pe.__data__)
    pe.close()
    replacement = picture(size)
    assert len(replacement) == size
    image[offset:offset + size] = replacement
    out.write_bytes(image)
    return out


def repeated(pattern, size):
    return (pattern * (size // len(pattern) + 1))[:size]


class FailedPictureTest(LauncherTest):
    def test_a_picture_that_is_no_jpeg_gets_the_box_and_nothing_after(self):
        # Bytes that are no JPEG at all, and a JPEG's first marker followed by none of its own:
        # each fails on the picture's thread, and the main thread reports it.
        cases = {
            "text": lambda size: repeated(b"This is not a picture. ", size),
            "a start marker and then noise": lambda size: b"\xFF\xD8" + repeated(b"\x00\x13", size - 2),
        }
        for n, (name, picture) in enumerate(cases.items()):
            with self.subTest(picture=name):
                # A copy at the same place in memory: the relay trace reads it as the launcher.
                exe = with_picture(self.exe, self.logs / f"broken-picture-{n}.exe", picture)
                self.spawn_launcher(exe, [exe], f"broken-picture-{n}", WINEDEBUG="+pid,+relay")
                box, message = self.error_box()
                self.assertEqual(box["caption"], CAPTION)
                self.assertEqual(message, NO_PICTURE)
                # The window was never shown: the box stands on its own, in front.
                self.assertIsNone(self.driver("box")["owner"])
                self.assert_still_running()
                self.window = self.wait_window()  # the box's process
                self.answer_box()

                calls = self.relay()
                shown = index_of(calls, "MessageBoxW")
                self.assertIsNotNone(shown)
                runs = effect_runs(calls)
                self.assertEqual(len(runs), 1, "the load event's explode, and no implode")
                self.assertLess(runs[0].index, shown)
                self.assertEqual(len(runs[0].frames), 500, "the explode was drawn whole")
                self.assertIsNone(index_of(calls, "ShowWindow"), "the window never showed")
                self.assert_picture_thread_ended_before_the_program(calls, shown)


class FailedLoadThreadTest(LauncherTest):
    def test_an_error_while_the_window_loads_waits_for_the_picture_thread(self):
        # The load handler's overflow ends the program between the thread's start and the show.
        self.exe = required_path("GROMEL_FAILING_LOAD")
        self.spawn_launcher(self.exe, [self.exe, *map(str, FailedLoadTest.PLACE)],
                            "failing-load-thread", WINEDEBUG="+pid,+relay")
        _, message = self.error_box()
        self.assertEqual(message, OVERFLOW)
        self.window = self.wait_window()
        self.answer_box()
        calls = self.relay()
        self.assert_picture_thread_ended_before_the_program(calls, index_of(calls, "MessageBoxW"))


if __name__ == "__main__":
    unittest.main()
