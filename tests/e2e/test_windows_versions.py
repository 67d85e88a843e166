"""The launcher on each Windows it runs on, 7 to 11, each with only the functions and the DPI
protocol of that version (windows_versions.py): one table of versions against the behaviours that
depend on them. Where a version takes another path, the result must be the newest Windows' own."""

import json
import re
import shutil
import unittest

from PIL import Image, ImageChops

from e2e import (IMAGE_ICON, LauncherTest, control_rects, index_of, layout, loaded_icons, rect_of,
                 required_path)
from facts import (BUTTONS, CAPTION, COMMAND_LINES, GAME, PICTURE_SIZE, START_FAILED, px,
                   window_icon_sizes)
from screens import client_shot
from test_planted import (SYSTEM_FOLDERS, WINDOWS_DLL_ORDER, loaded_dlls, plant,
                          planted_dlls_that_ran, show_tooltip_to_load_comctl32)
from test_window import assert_window_icons
from windows_versions import WINDOWS_VERSIONS

STATUS_STACK_BUFFER_OVERRUN = 0xC0000409
EXCEPTION_NONCONTINUABLE = 1
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
FAST_FAIL_STACK_COOKIE_CHECK_FAILURE = 2
# 0104:0108:Call window proc 00402020 (hwnd=0001005C,msg=WM_NCCREATE,wp=00000000,lp=0074f9e4)
WINDOW_PROC = re.compile(r"^([0-9a-f]+):([0-9a-f]+):(Call|Ret)\s+window proc \w+ "
                         r"\(hwnd=([0-9A-Fa-f]+),msg=(\w+)")
# 0104:0108:Call user32.EnableNonClientDpiScaling(0001005c) ret=00404e75
FRAME_SCALING = re.compile(r"^([0-9a-f]+):([0-9a-f]+):Call user32\.EnableNonClientDpiScaling"
                           r"\(([0-9a-f]+)\)")


def mul_div(value, numerator, denominator):
    """Windows' MulDiv for positive values: the nearest, halves away from zero."""
    return (2 * value * numerator + denominator) // (2 * denominator)


def v1_suggested_size(rect, dpi, current):
    """The size Windows suggests to a per-monitor v1 window whose DPI changes from current to
    dpi: that of its rectangle, frame and all, scaled by the change."""
    return (mul_div(rect["right"] - rect["left"], dpi, current),
            mul_div(rect["bottom"] - rect["top"], dpi, current))


def picture_stride(width):
    """The bytes of one row of the picture as the launcher keeps it: three a pixel, rows padded
    to four bytes, as a DIB's."""
    return (width * 3 + 3) // 4 * 4


def frame_scaling_calls(trace, pid):
    """Each EnableNonClientDpiScaling call of the process: the window it names, and the window
    and message whose window procedure it was called from (None outside any)."""
    calls, inside = [], {}  # per thread: the window procedures under way
    for line in trace.read_text(errors="replace").splitlines():
        if m := WINDOW_PROC.match(line):
            if int(m.group(1), 16) != pid:
                continue
            procs = inside.setdefault(m.group(2), [])
            if m.group(3) == "Call":
                procs.append((int(m.group(4), 16), m.group(5)))
            elif procs:
                procs.pop()
        elif (m := FRAME_SCALING.match(line)) and int(m.group(1), 16) == pid:
            procs = inside.get(m.group(2))
            calls.append((int(m.group(3), 16), procs[-1] if procs else None))
    return calls


class WindowsVersionsTest(LauncherTest):
    references = {}  # dpi -> what the newest Windows shows of a launcher opened there

    def setUp(self):
        super().setUp()
        # The pointer off the window, so that nothing hovers and every shot is alike.
        self.driver("point-at", "0", "0")

    def appearance(self, name):
        """The client area's size, the controls' places and fonts, and the client area as the
        display shows it, once painted."""
        window = self.describe()
        size = window["clientSize"]
        shot = client_shot(self, window)
        shot.save(self.logs / f"{self._testMethodName}-{name}.png")
        return {"window": rect_of(window["windowRect"]),
                "client": (size["width"], size["height"]),
                "controls": control_rects(window),
                "fonts": self.driver("fonts"),
                "shot": shot}

    def reference(self, dpi):
        """What the launcher shows opened at dpi on the newest Windows, whose layout the other
        suites check: at that DPI every version must show the same."""
        if dpi not in WindowsVersionsTest.references:
            self.start_launcher_at(dpi)
            seen = self.appearance(f"newest-at-{dpi}")
            self.assertEqual(seen["client"], layout(dpi)[0])
            WindowsVersionsTest.references[dpi] = seen
            self._end_launcher()
        return WindowsVersionsTest.references[dpi]

    def assert_shows(self, seen, dpi, framed_alike=False):
        """What seen shows is what the newest Windows shows at dpi: where the frame is drawn at
        that DPI too, the whole window, at the same place."""
        want = self.reference(dpi)
        if framed_alike:
            self.assertEqual(seen["window"], want["window"], "the window's place and size")
        self.assertEqual(seen["client"], want["client"], "the client area at that DPI")
        self.assertEqual(seen["controls"], want["controls"], "the controls' places")
        self.assertEqual(seen["fonts"], want["fonts"], "the controls' fonts")
        # Picture, band, faces and texts, pixel for pixel.
        self.assertEqual(seen["shot"].size, want["shot"].size)
        self.assertIsNone(ImageChops.difference(seen["shot"], want["shot"]).getbbox(),
                          "the client area as painted: where it differs")

    def test_it_opens_at_the_system_dpi_as_the_newest_windows_does(self):
        for dpi in (96, 144):
            self.reference(dpi)
            for version in WINDOWS_VERSIONS:
                with self.subTest(version=version.name, dpi=dpi):
                    self.start_launcher_at(dpi, version=version)
                    self.assert_shows(self.appearance(f"{version.name}-at-{dpi}"), dpi,
                                      framed_alike=True)

    def test_on_a_monitor_of_another_dpi_it_opens_at_that_monitor_s_dpi(self):
        # The system DPI is the primary monitor's when the user logged on; the window may open
        # on a monitor of another DPI, or on one whose scaling has changed since. Windows 7 has
        # one DPI for every monitor. The monitor's scale is its effective DPI: its raw DPI, from
        # its size in pixels and inches, is another (96 here), which GetDpiForMonitor answers
        # when asked for that.
        self.reference(96)
        self.reference(144)
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                self.start_launcher_at(96, version=version, monitor_dpi=144, relay=True)
                want = 96 if version.dpi_protocol == "system" else 144
                self.assert_shows(self.appearance(f"{version.name}-on-144"), want)
                # The icons it holds as it shows are those for its DPI: each button's picture and
                # the window's small and large icons. Those loaded for the system's, before the
                # window had a DPI of its own, are let go before the window shows, not kept for
                # the program's life.
                calls = self.relay()
                shown = index_of(calls, "ShowWindow")
                held = loaded_icons(calls[:shown])
                sizes = [px(PICTURE_SIZE, want)] * len(BUTTONS) + list(window_icon_sizes(want))
                self.assertEqual(sorted(held.values()), sorted((s, s) for s in sizes),
                                 "the icons held as the window shows, width and height")
                if want == 96:
                    continue
                # The pictures that the pictures' thread loaded for the system DPI, the background
                # and every button's icon, are let go before the main thread loads the window's
                # own (the background first), so that the two sets are never held at once.
                main = calls[shown].tid
                loads = [i for i, c in enumerate(calls[:shown])
                         if c.tid == main and c.name == "FindResourceW"]
                self.assertTrue(loads, "the window's own pictures are loaded on the main thread")
                before = calls[:loads[0]]
                unused = {c.result for c in calls[:shown] if c.tid != main and
                          c.name == "LoadImageW" and c.args[2] == IMAGE_ICON}
                destroyed = {c.args[0] for c in before if c.name == "DestroyIcon"}
                self.assertEqual(unused - destroyed, set(), "icons for another DPI kept")
                # The background's rows: one allocation of the thread's, at the system DPI's size,
                # given back by the main thread.
                with Image.open(required_path("GROMEL_RESOURCES") / "background.jpg") as picture:
                    rows = [picture.height, picture_stride(picture.width)]
                background = [c.result for c in calls if c.tid != main and c.name == "calloc"
                              and c.args == rows]
                freed = [c.args[0] for c in calls if c.tid == main and c.name == "free"]
                self.assertEqual(len([b for b in background if b in freed]), 1,
                                 "the background for the system DPI, given back by the window")
                self.assertTrue(set(background) & {c.args[0] for c in before if c.name == "free"},
                                "the background for another DPI kept")

    def test_a_move_to_a_monitor_of_another_dpi_is_laid_out_exactly_there(self):
        self.reference(120)
        self.reference(144)
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                if version.dpi_protocol == "system":
                    self.skipTest("Windows 7 has one DPI for every monitor: no move changes it")
                self.start_launcher_at(96, version=version)
                current = 96
                for dpi, corner in ((144, (40, 10)), (120, (100, 30))):
                    if version.dpi_protocol == "v1":
                        # Windows scales the old rectangle by the change, frame and all.
                        size = v1_suggested_size(self.describe()["windowRect"], dpi, current)
                        protocol = ["--v1"]
                    else:
                        # Windows asks for the size there first.
                        asked = self.driver("dpiscaledsize", str(dpi))
                        size, protocol = (asked["width"], asked["height"]), []
                    left, top = corner
                    self.driver("dpichanged", str(dpi), str(left), str(top), str(left + size[0]),
                                str(top + size[1]), *protocol)
                    current = dpi
                    seen = self.appearance(f"{version.name}-moved-to-{dpi}")
                    rect = self.describe()["windowRect"]
                    self.assertEqual((rect["left"], rect["top"]), corner, "the suggested corner")
                    self.assert_shows(seen, dpi)
                self.assert_still_running()

    def test_the_frame_s_scaling_is_asked_for_once_in_the_form_s_wm_nccreate(self):
        # "Non-client scaling for top-level windows is not enabled by default. You must call this
        # API to enable it for each individual top-level window", which "must be called during
        # the initialization of that window", from its WM_NCCREATE (EnableNonClientDpiScaling's
        # documentation). Per-monitor v1 on Windows 10 1607 draws the frame at the system's
        # metrics otherwise, where the layout's sizes have it at the window's DPI; v2 (1703 on)
        # scales it anyway. Before 1607 there is no such function, and nothing else changes.
        # Wine's is a stub that scales nothing: the call itself, where and for which window it is
        # made, is what is checked.
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                self.start_launcher_at(96, version=version, relay=True)
                self.driver("close")
                self.assertEqual(self.wait_launcher_exit(), 0)
                form = self.window["hwnd"]
                want = [] if "EnableNonClientDpiScaling" in version.missing \
                    else [(form, (form, "WM_NCCREATE"))]
                calls = frame_scaling_calls(self.launcher.log_err, int(self.window["pid"]))
                self.assertEqual(calls, want, "once, for the form's window, inside its WM_NCCREATE")

    def test_the_window_s_icons_are_the_frames_for_its_dpi_opened_there_and_moved_there(self):
        # Windows gives a window's icons their sizes for a DPI from Windows 10 1607 on
        # (GetSystemMetricsForDpi); before, only the system DPI's (GetSystemMetrics), which the
        # launcher scales to the window's DPI as Windows would size them there: Windows 8.1 on
        # a monitor of its own scale. Windows 7 has one DPI for every monitor.
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                self.start_launcher_at(96, version=version, monitor_dpi=168)
                if version.dpi_protocol == "system":
                    assert_window_icons(self, 96)
                    continue
                assert_window_icons(self, 168)
                move = ["216"]
                if version.dpi_protocol == "v1":
                    # No size query: Windows suggests the old rectangle scaled by the change.
                    r = self.describe()["windowRect"]
                    width, height = v1_suggested_size(r, 216, 168)
                    move += [str(r["left"]), str(r["top"]), str(r["left"] + width),
                             str(r["top"] + height), "--v1"]
                self.driver("dpichanged", *move)
                assert_window_icons(self, 216)

    def test_without_a_picture_thread_the_window_shows_as_usual(self):
        # A thread that cannot be started (CreateThread failing for want of memory), and one
        # that ends before it loads anything (ended from outside, or failing in the loader):
        # the pictures are loaded on the main thread, and the window shows with them.
        self.reference(96)
        for threads in ("cannot-start", "end-at-once"):
            for version in WINDOWS_VERSIONS:
                with self.subTest(threads=threads, version=version.name):
                    self.start_launcher_at(96, version=version, threads=threads)
                    self.assert_shows(self.appearance(f"{version.name}-threads-{threads}"), 96,
                                      framed_alike=True)
                    self.driver("close")
                    self.assertEqual(self.wait_launcher_exit(), 0)

    def test_no_dll_comes_from_the_exe_s_folder_beyond_what_that_windows_allows(self):
        # Every DLL that the launcher loads itself (comctl32 for the tooltip, and shcore where
        # GetDpiForWindow is missing, which Windows 7 does not have at all), and uxtheme, which
        # Windows loads for it.
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                folder, exe = plant(self.session, self.exe,
                                    ("COMCTL32.DLL", "SHCORE.DLL", "UXTHEME.DLL"))
                self.install_game("missing")
                # Started from its own folder, so the planted DLLs are in the current one too. The
                # tooltip needs comctl32, and the error box whatever Windows loads for it.
                self.start_launcher(version=version, exe=exe, cwd=folder,
                                    WINEDLLOVERRIDES=WINDOWS_DLL_ORDER,
                                    WINEDEBUG="+pid,+loaddll,+relay")
                show_tooltip_to_load_comctl32(self)
                self.driver("click", BUTTONS[0])
                self.error_box()
                self.answer_box()

                # comctl32 is loaded by its place in the system folder. Without
                # SetDefaultDllDirectories (Windows 7 without KB2533623) Windows looks for a DLL
                # that it loads by name, uxtheme here, in the exe's folder first, for every program.
                self.assertEqual(planted_dlls_that_ran(folder),
                                 [] if version.limits_dll_search else ["uxtheme.dll"])
                # The limit for the whole process where this Windows has it, and else at least
                # the current folder taken out of the search.
                limits = [(c.name, c.texts[0] or c.args[0]) for c in self.relay()
                          if c.name in ("SetDefaultDllDirectories", "SetDllDirectoryW")]
                self.assertEqual(limits, [("SetDefaultDllDirectories", LOAD_LIBRARY_SEARCH_SYSTEM32)]
                                 if version.limits_dll_search else [("SetDllDirectoryW", 'L""')])
                loaded = [d for d in loaded_dlls(self.launcher.log_err, int(self.window["pid"]))
                          if d.lower().endswith("\\comctl32.dll")]
                self.assertTrue(loaded)
                self.assertEqual([d for d in loaded
                                  if d.lower().rsplit("\\", 1)[0] not in SYSTEM_FOLDERS], [])

    def test_a_smashed_stack_ends_as_a_stack_cookie_failure(self):
        folder = self.session.drive_c / "StackSmash"
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                shutil.rmtree(folder, ignore_errors=True)
                folder.mkdir()
                program = shutil.copy(required_path("GROMEL_STACK_SMASH"), folder)
                reports = folder / "failure-reports.jsonl"
                code, out = self.session.run(version.runner(program, "smash", failure_log=reports),
                                             timeout=60, log_name="smash", WINEDEBUG="+pid,+seh")
                self.assertEqual(json.loads(out)["exitCode"], STATUS_STACK_BUFFER_OVERRUN)
                self.assertFalse((folder / "stack-smash-ran-on.txt").exists(),
                                 "neither the line after the smash nor an exit handler ran")
                trace = (self.logs / "smash.err").read_text(errors="replace")
                # Wine raises int 29h's exception in the kernel's place, and reports it as
                # unhandled: code c0000409, which nothing else in the program raises.
                fast_failed = "Unhandled exception code c0000409" in trace
                report = [json.loads(line) for line in reports.read_text().splitlines()] \
                    if reports.exists() else []
                if version.fast_fail:
                    self.assertTrue(fast_failed, "ended through fast fail")
                    self.assertEqual(report, [], "past every filter")
                else:
                    # As Windows' compilers did before fast fail: the unhandled-exception filter,
                    # where Windows Error Reporting records it, with the program's own filter
                    # taken off first; then the process ends.
                    self.assertFalse(fast_failed)
                    self.assertEqual(len(report), 1, report)
                    self.assertEqual(report[0]["code"], STATUS_STACK_BUFFER_OVERRUN)
                    self.assertEqual(report[0]["flags"], EXCEPTION_NONCONTINUABLE)
                    self.assertEqual((report[0]["parameterCount"], report[0]["firstParameter"]),
                                     (1, FAST_FAIL_STACK_COOKIE_CHECK_FAILURE))
                    self.assertEqual(report[0]["programFilter"], 0, "no filter of the program")

    def test_a_game_that_cannot_start_is_told_in_a_box_in_front_of_the_window(self):
        self.install_game("missing")
        for version in WINDOWS_VERSIONS:
            with self.subTest(version=version.name):
                self.start_launcher(version=version)
                self.driver("click", BUTTONS[0])
                box, message = self.error_box()
                self.assertEqual(box["caption"], CAPTION)
                what, line, _, hint = message.split("\n\n")
                self.assertEqual((what, line), (START_FAILED, COMMAND_LINES[BUTTONS[0]]))
                self.assertIn(GAME, hint)
                owner = self.driver("box")
                self.assertEqual(owner["owner"], self.window["hwnd"])
                self.assertTrue(owner["foreground"])
                self.answer_box()
                self.assertFalse(self.record.exists(), "no game was started")


if __name__ == "__main__":
    unittest.main()
