"""What the tests expect of the launcher, each fact written once: the window, its controls in tab
order, the lines that start the game, and the messages. This is the tests' own statement of the
design, never read from the product's sources; the Python tests import it, the C++ tests include
the header made from it (facts_header.py), and the harness hands the driver what it needs."""

from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).relative_to(Path(__file__).parents[1])


class Fact(str):
    """A text of the design. A check that fails on one says where the tests write it, so that a
    stale fact shows its place in the failure itself: first, where unittest shortens a long text
    to its start and its last few characters."""

    def __repr__(self):
        return f"{HERE}: {str.__repr__(self)}"

    def format(self, *args, **kwargs):
        return Fact(str.format(self, *args, **kwargs))


class Icon(Fact):
    """An icon file in resources/, and what its 32 px picture shows: the colours, of the standard
    16-colour palette, that it holds at least."""

    def __new__(cls, file, colours):
        icon = super().__new__(cls, file)
        icon.colours = frozenset(colours)
        return icon


CAPTION = Fact("GROMEL: BY PELLITOR")
# The window's client area in twips, 15 to a pixel at 96 DPI.
CLIENT_TWIPS = (8985, 6675)
# The background colour: the system colour COLOR_BTNTEXT, which the effects paint with.
BACK_COLOR_INDEX = 18

# The display scalings Windows offers (Settings, Display, Scale), 100 % to 300 %, as DPIs.
SCALING_DPIS = (96, 120, 144, 168, 192, 216, 240, 288)


def px(pixels, dpi):
    """Pixels at 96 DPI scaled to dpi, to the nearest, halves away from zero."""
    return (pixels * dpi + 48) // 96


# A picture button's picture is this many pixels square at 96 DPI, scaled with the DPI.
PICTURE_SIZE = 32


def window_icon_sizes(dpi):
    """The window's small icon (its caption's) and large one (Alt+Tab's and the taskbar's) at dpi,
    as Windows sizes them: SM_CXSMICON is MulDiv(16, dpi, 96) rounded down to even, SM_CXICON
    MulDiv(32, dpi, 96), at the system DPI and, from Windows 10 1607 on, at any DPI asked
    (Windows' record: Wine's dlls/user32/tests/sysparams.c, test_GetSystemMetrics and
    test_metrics_for_dpi)."""
    return px(16, dpi) & ~1, px(32, dpi)


# Colours of the standard 16-colour palette, by their index in it.
BLACK, SILVER, RED, YELLOW, BLUE, WHITE = 0, 7, 9, 11, 12, 15
# The application icon, the exe's in the shell and the window's own: a yellow trefoil on black.
APP_ICON = Icon("app.ico", colours=(BLACK, YELLOW))
# Explorer's largest view of the exe's icon.
EXPLORER_ICON_SIZE = 256

# The game's program as the launch lines name it, without its extension; the level; the switch
# that a skill follows.
GAME_COMMAND = Fact(r"C:\Duke3d\Duke3d")
LEVEL = Fact("gromel")
SKILL_SWITCH = Fact("/s")


@dataclass(frozen=True)
class Control:
    name: str
    id: int       # how the tests find it in the window
    kind: str     # "button" or "edit", its window class
    text: str     # caption or text
    twips: tuple  # left, top, width, height
    skill: int = None  # a difficulty button's skill
    icon: Icon = None  # a picture button's picture

    def __post_init__(self):
        object.__setattr__(self, "name", Fact(self.name))
        object.__setattr__(self, "text", Fact(self.text))


# In tab order: the focus starts on the first.
CONTROLS = (
    Control("Command1", 101, "button", "READY FOR ACTION", (1920, 5040, 1215, 1095),
            skill=2, icon=Icon("command1.ico", colours=(BLUE, WHITE))),
    Control("Text1", 104, "edit", "   SELECT YOUR DIFFICULTY SETTING AND START ROCKIN !",
            (1680, 6240, 4935, 285)),
    Control("Command2", 102, "button", "LET'S KICK SOME ASS", (3600, 5040, 1215, 1095),
            skill=3, icon=Icon("command2.ico", colours=(BLACK, YELLOW, BLUE))),
    Control("Command3", 103, "button", "IMPOSSIBLE!", (5160, 5040, 1215, 1095),
            skill=4, icon=Icon("command3.ico", colours=(BLACK, SILVER, RED, WHITE))),
)
# Enter presses it wherever the focus is not on another button.
DEFAULT_BUTTON = Fact("Command3")
# The control that shows a tooltip, and its text.
TOOLTIP_CONTROL, TOOLTIP = Fact("Text1"), Fact("ROCKIN!")

# ---- derived: nothing below states a fact of its own ----


class ByName(dict):
    """The controls by name; asked for one that is not among them, it says where they are listed."""

    def __missing__(self, name):
        raise KeyError(f"no control {str(name)!r} among the CONTROLS of {HERE}")


CONTROL = ByName((c.name, c) for c in CONTROLS)
for _fact, _name in (("DEFAULT_BUTTON", DEFAULT_BUTTON), ("TOOLTIP_CONTROL", TOOLTIP_CONTROL)):
    if _name not in CONTROL:
        raise LookupError(f"{_fact} in {HERE} is {str(_name)!r}, which is not among its CONTROLS")
TAB_ORDER = tuple(c.name for c in CONTROLS)
BUTTONS = tuple(c.name for c in CONTROLS if c.kind == "button")
TEXT_FIELDS = tuple(c.name for c in CONTROLS if c.kind == "edit")
# The program the system is told to start: the line's first word, looked for with .exe.
GAME = Fact(GAME_COMMAND + ".exe")
COMMAND_LINES = {c.name: Fact(f"{GAME_COMMAND} map {LEVEL} {SKILL_SWITCH}{c.skill}")
                 for c in CONTROLS if c.skill is not None}
# Every icon file, and its frames in pixels: a frame for each size a scaling asks for.
APP_ICON_FRAMES = tuple(sorted({size for dpi in SCALING_DPIS for size in window_icon_sizes(dpi)} |
                               {EXPLORER_ICON_SIZE}))
PICTURE_FRAMES = tuple(sorted({px(PICTURE_SIZE, dpi) for dpi in SCALING_DPIS}))
ICON_FRAMES = {APP_ICON: APP_ICON_FRAMES, **{c.icon: PICTURE_FRAMES for c in CONTROLS if c.icon}}

# ---- messages ----
START_FAILED = Fact("The game could not be started.")
# The hints that follow the system's reason; {game} is where the game's program is named.
HINT_NOT_THERE = Fact("The launcher looks for the game at {game} and nowhere else. Install the "
                      "game there, then try again.")
HINT_NOT_A_PROGRAM = Fact("The file at {game} is not a program this Windows can run")
HINT_NO_ACCESS = Fact("Windows did not let the launcher open {game}.")
HINT_NEEDS_ADMINISTRATOR = Fact("only as administrator")
OVERFLOW = Fact("Overflow: the window's position or size is outside the range the animation can "
                "draw.")
NO_PICTURE = Fact("The window's background picture could not be loaded.\n\n"
                  "The picture is not a JPEG image that can be read.")
