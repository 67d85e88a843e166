"""What every end-to-end test needs: the launcher under Wine, the test driver and the stand-in game."""

import json
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path, PureWindowsPath

import pefile

import facts
from facts import CAPTION, CLIENT_TWIPS, CONTROLS, GAME, START_FAILED, TAB_ORDER
from winesession import DESKTOP_SIZE, WineSession, install_program

INFINITE, WAIT_OBJECT_0 = 0xFFFFFFFF, 0
IMAGE_ICON = 1  # LoadImageW's type for an icon
# What the driver is told of the window, so that it finds it and names its controls.
DRIVER_ENVIRONMENT = {
    "GROMEL_CAPTION": CAPTION,
    "GROMEL_CONTROLS": ";".join(f"{c.name}={c.id}" for c in CONTROLS),
}


def twips_to_pixels(twips, dpi):
    """The nearest pixel, halves away from zero (all our twips are positive)."""
    return (twips * dpi + 720) // 1440


def layout(dpi):
    """The client size and each control's (left, top, right, bottom) in pixels at dpi, by name;
    edges are converted one by one, so controls that touch in twips touch in pixels."""
    client = tuple(twips_to_pixels(t, dpi) for t in CLIENT_TWIPS)
    rects = {c.name: tuple(twips_to_pixels(t, dpi) for t in (c.twips[0], c.twips[1],
                                                             c.twips[0] + c.twips[2],
                                                             c.twips[1] + c.twips[3]))
             for c in CONTROLS}
    return client, rects


def children_by_name(window):
    """The window's controls as the driver describes them, by name. A window without one of the
    controls that the tests' facts list fails the test, naming it."""
    children = {c["name"]: c for c in window["children"]}
    missing = [c.name for c in CONTROLS if c.name not in children]
    if missing:
        has = ", ".join(c["name"] or f"id {c['id']}" for c in window["children"])
        raise AssertionError(f"the window has no control {', '.join(missing)} of the CONTROLS in "
                             f"{facts.HERE}; it has {has or 'none'}")
    return children


def control_rects(window):
    """Each control's (left, top, right, bottom) in the window's client area, by name."""
    return {name: rect_of(c["rect"]) for name, c in children_by_name(window).items()}


def rect_of(json_rect):
    return tuple(json_rect[k] for k in ("left", "top", "right", "bottom"))


def focus_after(keys, start=TAB_ORDER[0]):
    """The control that has the focus after Tab and Shift+Tab keys from start: they walk the tab
    order round."""
    at = TAB_ORDER.index(start)
    for key in keys:
        if key not in ("TAB", "SHIFT+TAB"):
            raise ValueError(f"{key} does not walk the tab order")
        at = (at + (1 if key == "TAB" else -1)) % len(TAB_ORDER)
    return TAB_ORDER[at]


def required_path(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the end-to-end tests through ctest")
    return Path(value)


# An argument is a hex value, for strings followed by the text: 0062f408 L"Tahoma".
RELAY_ARGUMENT = re.compile(r'([0-9a-f]+)(?: (L?"(?:[^"\\]|\\.)*"))?')
RELAY_LINE = re.compile(
    r"^(?:[\d.]+:)?([0-9a-f]{4}):([0-9a-f]{4}):(Call|Ret)\s+([\w.]+)\.(\w+)\((.*)\)"
    r"(?: retval=([0-9a-f]+))?\s+ret=([0-9a-f]+)")


class RelayCall:
    def __init__(self, tid, dll, name, arguments, ret):
        self.tid, self.dll, self.name, self.ret = tid, dll, name, ret
        self.args = [int(value, 16) for value, _ in arguments]
        self.texts = [text for _, text in arguments]
        self.result = None

    def signed(self, index):
        value = self.args[index]
        return value - (1 << 32) if value & 0x80000000 else value

    def __repr__(self):
        return f"{self.dll}.{self.name}({','.join(f'{a:x}' for a in self.args)})"


def relay_text(text):
    """A wide string as the relay trace shows it among a call's arguments."""
    return 'L"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def relay_calls(trace, pid, address_range):
    """Calls into Wine's DLLs that the given process's exe made itself, in order, with results."""
    calls = []
    open_calls = {}  # per thread: calls still waiting for their Ret line
    low, high = address_range
    for line in trace.read_text(errors="replace").splitlines():
        m = RELAY_LINE.match(line)
        if not m or int(m.group(1), 16) != pid:
            continue
        tid, kind, dll, name = int(m.group(2), 16), m.group(3), m.group(4), m.group(5)
        ret = int(m.group(8), 16)
        if not low <= ret < high:
            continue
        pending = open_calls.setdefault(tid, [])
        if kind == "Call":
            call = RelayCall(tid, dll, name, RELAY_ARGUMENT.findall(m.group(6)), ret)
            calls.append(call)
            pending.append(call)
        elif pending and pending[-1].name == name:
            pending.pop().result = int(m.group(7), 16) if m.group(7) else None
    return calls


def effect_frames(rect, steps, growing):
    """The frames an effect must draw, computed here independently of the launcher."""
    left, top, right, bottom = rect
    width, height = right - left, bottom - top
    order = range(1, steps + 1) if growing else range(steps, 0, -1)
    frames = []
    for i in order:
        q = i / steps
        cx, cy = round(q * width), round(q * height)  # Python rounds halves to even
        x, y = round(left + (width - cx) / 2), round(top + (height - cy) / 2)
        frames.append((x, y, x + cx, y + cy))
    return frames


class EffectRun:
    """One effect as the trace shows it: the calls that set it up, its frames, the calls that end it."""

    SETUP = ["GetWindowRect", "GetDC", "GetSysColor", "CreateSolidBrush", "SelectObject"]
    TEARDOWN = ["SelectObject", "ReleaseDC", "DeleteObject"]

    def __init__(self, calls, start, end):
        self.index = start
        # The C library's allocations, which the trace has for the pictures, are no part of an
        # effect's protocol: an error thrown in the middle of one allocates before its DC and brush
        # are given back.
        before = [c for c in calls[:start] if c.dll != "msvcrt"]
        after = [c for c in calls[end:] if c.dll != "msvcrt"]
        self.setup = before[max(0, len(before) - len(self.SETUP)):]
        self.teardown = after[:len(self.TEARDOWN)]
        self.frames = [tuple(c.signed(k) for k in range(1, 5)) for c in calls[start:end]]
        self.hdcs = {c.args[0] for c in calls[start:end]}


def effect_runs(calls):
    """Every unbroken run of Rectangle calls: one run is one effect."""
    runs, i = [], 0
    while i < len(calls):
        if calls[i].name != "Rectangle":
            i += 1
            continue
        j = i
        while j < len(calls) and calls[j].name == "Rectangle":
            j += 1
        runs.append(EffectRun(calls, i, j))
        i = j
    return runs


def loaded_icons(calls):
    """{handle: (width, height)} of each icon that the calls load and do not destroy."""
    icons = {}
    for c in calls:
        if c.name == "LoadImageW" and c.args[2] == IMAGE_ICON and c.result:
            icons[c.result] = tuple(c.args[3:5])
        elif c.name == "DestroyIcon":
            icons.pop(c.args[0], None)
    return icons


def index_of(calls, name, start=0):
    return next((i for i in range(start, len(calls)) if calls[i].name == name), None)


class LauncherTest(unittest.TestCase):
    """One Wine session (display, prefix, wineserver) for each test class."""

    dpi = None
    desktop_size = DESKTOP_SIZE

    @classmethod
    def setUpClass(cls):
        cls.exe = required_path("GROMEL_EXE")
        cls.driver_exe = required_path("GROMEL_DRIVER")
        cls.standin_exe = required_path("GROMEL_STANDIN")
        # Each entry's own: ctest runs the cases of one class side by side.
        logs = (Path(os.environ.get("GROMEL_E2E_LOGS", "/tmp/gromel-e2e")) /
                os.environ.get("GROMEL_E2E_CASE", cls.__name__))
        shutil.rmtree(logs, ignore_errors=True)
        cls.logs = logs
        # A prefix of its own, so that classes and suites run side by side.
        cls.session = WineSession.copy_of(required_path("GROMEL_WINEPREFIX"), cls.__name__,
                                          logs=logs, desktop_size=cls.desktop_size,
                                          desktop_keeper=[cls.driver_exe, "hold-desktop"])
        cls.session.start()
        if cls.dpi:
            cls.session.set_dpi(cls.dpi)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def setUp(self):
        self.launcher = None
        self.program = None  # the file name of the exe that self.launcher runs
        self.install_game("stand-in")
        self.addCleanup(self._end_launcher)

    def tearDown(self):
        result = getattr(self._outcome, "result", None)
        failed = result and any(t is self for t, _ in result.errors + result.failures)
        if failed:
            shot = self.logs / f"{self._testMethodName}.png"
            try:
                self.session.screenshot(shot)
                print(f"\nscreenshot kept: {shot}", file=sys.stderr)
            except Exception as error:  # a missing screenshot must not hide the failure
                print(f"\nno screenshot: {error}", file=sys.stderr)

    def _end_launcher(self):
        """Ends the launcher if it still runs, and waits for its windows to go: a killed process
        keeps them until the server has cleaned up after it, and the next start must neither find
        them nor open under them."""
        if self.launcher and self.launcher.poll() is None:
            self.session.terminate(self.launcher)
            self.driver("wait-gone", "--timeout", "30")

    # ---- the game ----
    @property
    def game_dir(self):
        return self.session.drive_c / Path(*PureWindowsPath(GAME).parent.parts[1:])

    @property
    def game_file(self):
        return self.game_dir / PureWindowsPath(GAME).name

    @property
    def record(self):
        return self.game_dir / "launches.jsonl"

    def install_game(self, kind):
        shutil.rmtree(self.game_dir, ignore_errors=True)
        if kind == "stand-in":
            install_program(self.session, self.standin_exe, GAME)
        elif kind == "not-a-program":
            self.game_dir.mkdir(parents=True)
            self.game_file.write_bytes(b"This is a text file, not a program.\r\n" * 8)
        elif kind == "empty":
            self.game_dir.mkdir(parents=True)
            self.game_file.write_bytes(b"")
        elif kind == "folder":
            self.game_file.mkdir(parents=True)
        elif kind != "missing":
            raise ValueError(kind)

    def launches(self, expect, timeout=15):
        """The stand-in's records, once `expect` of them are there (the launcher does not wait)."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.record.read_text(encoding="utf-8").splitlines() if self.record.exists() else []
            if len(lines) >= expect or time.monotonic() > deadline:
                return [json.loads(line) for line in lines]
            time.sleep(0.1)

    # ---- the launcher ----
    def start_launcher(self, relay=False, cwd=None, exe=None, version=None, monitor_dpi=None,
                       threads=None, **env):
        """Starts the launcher, as the newest Windows runs it or as the given WindowsVersion
        would, on a monitor of monitor_dpi where given, its threads as WindowsVersion.runner
        says, and waits for its window."""
        debug = env.pop("WINEDEBUG", "+pid,+relay" if relay else "-all")
        exe = exe or self.exe
        if (monitor_dpi or threads) and not version:
            raise ValueError("only a WindowsVersion gives the launcher a monitor's DPI or threads")
        runner = (version.runner(exe, monitor_dpi=monitor_dpi, threads=threads) if version
                  else [exe])
        self.spawn_launcher(exe, runner, f"gromel-{self._testMethodName}", cwd=cwd,
                            WINEDEBUG=debug, **env)
        self.window = self.wait_window(timeout=40)
        return self.launcher

    def start_launcher_at(self, dpi, **start):
        """Starts the launcher again with the system at dpi. A new DPI takes a wineserver of its
        own; a launcher starts alike in the running one where it has that DPI already."""
        if self.session.dpi != dpi:
            self._end_launcher()
            self.session.set_dpi(dpi)
        return self.start_launcher(**start)

    def spawn_launcher(self, exe, command, log_name, **env):
        """Starts the command that runs exe, the launcher or a program built like it, and goes on
        at once."""
        # One launcher at a time: an earlier case of the test may have left its own running.
        self._end_launcher()
        self.program = Path(exe).name
        self.launcher = self.session.spawn(command, log_name, **env)
        return self.launcher

    def wait_window(self, timeout=20):
        """The window with the caption the tests expect, or the error box that has it, once it
        shows. A window of the launcher's own under another caption fails the test at once: a
        stale caption costs seconds, not a time-out."""
        window = self.driver("wait-window", "--program", self.program, "--timeout", str(timeout))
        if window["caption"] != CAPTION:
            self.fail(f"{self.program}'s window is titled {window['caption']!r}, not {CAPTION!r}, "
                      f"the caption the tests expect (CAPTION in {facts.__file__})")
        return window

    def start_under_the_resting_pointer(self, **start):
        """Starts the launcher where it opens under the pointer, resting on the control with the
        tooltip, and returns the tooltip that shows. The pointer is put there by a first start,
        which tells where the control opens, as each start opens at the same place. The tooltip
        shows for a few seconds only: the driver that waits for it starts before the launcher,
        for one started after its window could come too late on a busy machine."""
        self.start_launcher()
        window = self.describe()
        left, top, right, bottom = control_rects(window)[facts.TOOLTIP_CONTROL]
        origin = window["clientOrigin"]
        self._end_launcher()
        self.driver("point-at", str(origin["x"] + (left + right) // 2),
                    str(origin["y"] + (top + bottom) // 2))
        watcher = self.session.spawn([self.driver_exe, "still-tooltip", "--timeout", "60"],
                                     "driver-still-tooltip", **DRIVER_ENVIRONMENT)
        self.start_launcher(**start)
        try:
            code = watcher.wait(timeout=70)
        except subprocess.TimeoutExpired:
            self.session.terminate(watcher)
            raise
        if code != 0:
            self.fail(f"no tooltip under the resting pointer: {watcher.log_err.read_text()}")
        return json.loads(watcher.log_out.read_text())["text"]

    def driver(self, *args, timeout=60, check=True):
        code, out = self.session.run([self.driver_exe, *args], timeout=timeout,
                                     log_name=f"driver-{args[0]}", **DRIVER_ENVIRONMENT)
        if check and code != 0:
            err = (self.session.logs / f"driver-{args[0]}.err").read_text(errors="replace")
            if "has no control" in err:
                err += f" (the driver knows the controls by the CONTROLS of {facts.HERE})"
            self.fail(f"driver {' '.join(args)} exited {code}: {err}")
        text = out.strip()
        return json.loads(text) if text.startswith(("{", "[")) else text

    def describe(self):
        return self.driver("describe")

    def wait_launcher_exit(self, timeout=30, box_fails=True):
        """The launcher's exit code, once it has ended. Where box_fails, a launcher that shows an
        error box in the meantime fails the test at once, with the box's words."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                return self.launcher.wait(timeout=min(2, max(0, deadline - time.monotonic())))
            except subprocess.TimeoutExpired:
                pass
            if time.monotonic() >= deadline:
                self.fail(f"the launcher did not end within {timeout} s")
            _, box = self.shown_box() if box_fails else (None, None)
            if box is not None:
                where = (f"The tests put the game at {str(GAME)}, as {facts.HERE} has it."
                         if START_FAILED in box else "")
                self.fail(f"the launcher did not end: it shows an error box.\n{box}\n{where}")

    def shown_box(self):
        """The launcher's message box and its text if it shows one now; else the text is None."""
        window = self.driver("describe", check=False)
        if not isinstance(window, dict):
            return window, None
        texts = [c["text"] for c in window["children"] if c["class"].lower() == "static"]
        return window, "\n".join(t for t in texts if t) or None

    def assert_still_running(self):
        """The window has handled all input sent so far, and the launcher still runs."""
        self.driver("wait-idle")
        self.assertIsNone(self.launcher.poll(), "the launcher ended")

    def error_box(self, timeout=20):
        """The message box and its text, once it has come up in place of the window."""
        deadline = time.monotonic() + timeout
        self.wait_window(timeout)
        while time.monotonic() < deadline:
            window, text = self.shown_box()
            if text:
                return window, text
            time.sleep(0.2)
        self.fail("no error message appeared")

    def answer_box(self, want_exit=1):
        self.driver("keys", "RETURN")
        self.assertEqual(self.wait_launcher_exit(box_fails=False), want_exit)

    def assert_effect_protocol(self, run, hwnd, want_color=None):
        """Rectangle, DC, brush, selection: taken and given back in that order, all of them,
        right around the effect's frames."""
        self.assertEqual([c.name for c in run.setup], EffectRun.SETUP)
        self.assertEqual([c.name for c in run.teardown], EffectRun.TEARDOWN)
        get_rect, get_dc, get_color, create_brush, select = run.setup
        self.assertEqual(get_rect.args[0], hwnd)
        self.assertEqual(get_dc.args[0], 0, "the whole screen")
        self.assertEqual(get_color.args[0], facts.BACK_COLOR_INDEX)
        self.assertEqual(create_brush.args[0], get_color.result)
        if want_color is not None:
            self.assertEqual(create_brush.args[0], want_color)
        hdc, brush = get_dc.result, create_brush.result
        self.assertEqual(select.args, [hdc, brush])
        self.assertEqual(run.hdcs, {hdc})
        unselect, release, delete = run.teardown
        self.assertEqual(unselect.args, [hdc, select.result])
        self.assertEqual(release.args, [0, hdc])
        self.assertEqual(delete.args, [brush])

    def assert_picture_thread_ended_before_the_program(self, calls, after):
        """The one thread the launcher starts was waited for, to its end, after the call at index
        `after` and before the process ended."""
        started = [c for c in calls if c.name == "CreateThread"]
        self.assertEqual(len(started), 1, "one thread of its own")
        thread = started[0].result
        self.assertTrue(thread, "the thread was started")
        joins = [c for c in calls[after:] if c.name == "WaitForSingleObject" and c.args[0] == thread]
        self.assertEqual(len(joins), 1, "waited for once, at the end")
        self.assertEqual(joins[0].args[1], INFINITE)
        self.assertEqual(joins[0].result, WAIT_OBJECT_0, "to its end")

    def relay(self):
        """The launcher's own calls, from the relay trace of its run."""
        pid = int(self.window["pid"])
        # The addresses the image occupies when loaded at its preferred base.
        optional = pefile.PE(self.exe, fast_load=True).OPTIONAL_HEADER
        image_range = optional.ImageBase, optional.ImageBase + optional.SizeOfImage
        return relay_calls(self.launcher.log_err, pid, image_range)
