"""Where the launcher's own start goes: its steps, from the calls that gromel-steps.exe times.

gromel-steps.exe is the launcher's own code with a clock on the calls that bound its steps
(steps/StepClock.cpp). Its calls on the main thread are taken in the order they began, leaving out
those made inside another timed call (the first paint's, inside UpdateWindow). Each call opens the
step it belongs to, and the step lasts until the next call opens one: so a step's time is its
calls and the launcher's own code between them, such as the picture's decoding after
FindResourceW. Calls that belong to no step of their own (DeleteObject, ReleaseDC) leave the step
as it is. The steps run from the window class's cursor, the launcher's first call of them, to the
end of the first paint, UpdateWindow's return; the pointer's first move is not in them.
"""

import json
from dataclasses import dataclass

STEPS = (
    ("window", "window and class"),
    ("controls", "controls"),
    ("fonts", "fonts and text fitting"),
    ("icons", "icons"),
    ("decode", "picture decode, on the path to show"),
    ("explode", "Form_Load's explode"),
    ("show", "show and first paint"),
)

STEP_OF_CALL = {
    "LoadCursorW": "window",
    "RegisterClassExW": "window",
    "SetWindowPos": "window",
    "LoadImageW": "icons",
    "CreateFontIndirectW": "fonts",
    "CreateCompatibleDC": "fonts",
    "DeleteDC": "fonts",
    "DrawTextW": "fonts",
    "GetTextExtentPoint32W": "fonts",
    "GetDC": "explode",
    "FindResourceW": "decode",
    "CreateThread": "decode",
    "WaitForSingleObject": "decode",
    "ShowWindow": "show",
    "UpdateWindow": "show",
}


@dataclass(frozen=True)
class Call:
    name: str
    thread: int
    begin: float  # ms, on the startup benchmark's clock
    end: float
    argument: int


def read_calls(path, to_ms):
    """The calls that a run of gromel-steps.exe wrote, in the order they began; to_ms turns the
    counter's readings into ms."""
    lines = [json.loads(line) for line in path.read_text().splitlines() if line.strip()]
    if not lines or "frequency" not in lines[0]:
        raise RuntimeError(f"{path} does not start with the counter's frequency")
    return [Call(c["call"], c["thread"], to_ms(c["begin"]), to_ms(c["end"]), c["argument"])
            for c in lines[1:]]


def outermost(calls):
    """The calls of one thread that no other timed call of it encloses."""
    out = []
    for call in calls:
        if out and call.begin < out[-1].end:
            continue
        out.append(call)
    return out


def step_of(calls, i):
    call = calls[i]
    if call.name == "CreateWindowExW":
        # The form's window comes first; every later one is a control.
        first = next(c for c in calls if c.name == "CreateWindowExW")
        return "window" if call is first else "controls"
    if call.name == "GetWindowRect":
        # The effect reads the window's place, then takes the screen's DC.
        following = calls[i + 1] if i + 1 < len(calls) else None
        if following and following.name == "GetDC" and following.argument == 0:
            return "explode"
        return None
    if call.name == "GetDC" and call.argument != 0:
        return None
    if call.name == "SendMessageW":
        # Before the first control, the window is sent its icons (WM_SETICON); then the fonts.
        windows = [j for j, c in enumerate(calls) if c.name == "CreateWindowExW"]
        return "icons" if len(windows) < 2 or i < windows[1] else "fonts"
    return STEP_OF_CALL.get(call.name)


@dataclass(frozen=True)
class Steps:
    spans: dict         # step: [(begin, end), ...] in ms on the main thread
    off_path_ms: float  # the picture's thread, from its start to its pictures loaded; nan if none

    def ms(self, step, within=None):
        """The step's time, or only the part of it between within's two times."""
        low, high = within or (float("-inf"), float("inf"))
        return sum(max(0.0, min(end, high) - max(begin, low)) for begin, end in self.spans[step])

    def total(self, within=None):
        return sum(self.ms(step, within) for step, _ in STEPS)


def steps_of(calls):
    """The launcher's steps in one run."""
    if not calls:
        raise RuntimeError("gromel-steps.exe timed no call")
    main = calls[0].thread
    ours = outermost([c for c in calls if c.thread == main])
    last = next((i for i, c in enumerate(ours) if c.name == "UpdateWindow"), None)
    if last is None:
        raise RuntimeError("gromel-steps.exe never painted its window")
    ours = ours[:last + 1]
    spans = {name: [] for name, _ in STEPS}
    current = "window"
    for i, call in enumerate(ours):
        current = step_of(ours, i) or current
        until = ours[i + 1].begin if i + 1 < len(ours) else call.end
        spans[current].append((call.begin, until))

    # The thread then waits for the window to go: it is timed up to the event it sets.
    started = next((c for c in ours if c.name == "CreateThread"), None)
    loaded = next((c for c in calls if c.thread != main and c.name == "SetEvent"), None)
    off_path = loaded.end - started.begin if started and loaded else float("nan")
    return Steps(spans, off_path)
