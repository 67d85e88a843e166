"""A move to a monitor of another DPI as Windows 10 1703 and later make it for a per-monitor
(v2) aware window: WM_GETDPISCALEDSIZE asks the window for its size at the new DPI, then
WM_DPICHANGED suggests a rectangle that the window takes as given. Wine sends neither, so the
driver sends them, and a change nested in another (Windows sends it from inside the first one's
SetWindowPos when the move crosses another monitor) comes from its probe inside the launcher."""

import unittest

from PIL import Image, ImageChops, ImageStat

from e2e import LauncherTest, control_rects, layout, rect_of, required_path
from facts import px
from screens import client_shot

RESOURCES = required_path("GROMEL_RESOURCES")
BACK = (0, 0, 0)  # the form's background colour, in the band the picture leaves
BRIGHT = 20  # a grey level above this is the picture's, not the background's
# DEFAULT_GUI_FONT's lfHeight on Windows: 8 pt at each DPI, -MulDiv(8, dpi, 72).
INTERFACE_FONT_HEIGHT = {96: -11, 120: -13, 144: -16, 168: -19, 192: -21}
# Two monitors side by side, split at x = 560, the one on the left of the higher DPI. A window
# with its corner at (100, 40) stands mostly on the left one at the right one's size, and mostly
# on the right one at the left one's: every layout carries it across.
FLIP_DPIS = (168, 120)  # left, right
FLIP_BOUNDARY = 560
FLIP_CORNER = (100, 40)


def outer_size(rect):
    return rect["right"] - rect["left"], rect["bottom"] - rect["top"]


def bright_box(image, masked):
    """The box of the picture's bright pixels, leaving out the masked rectangles."""
    bright = image.convert("L").point(lambda v: 255 if v > BRIGHT else 0)
    for r in masked:
        bright.paste(0, r)
    return bright.getbbox()


class DpiChangeTest(LauncherTest):
    # Room for the window at 300 %, and for the rectangles suggested here.
    desktop_size = (2048, 1536)
    opened = {}  # dpi -> what the launcher has when it opens at that DPI

    def opened_at(self, *dpis):
        """The outer size and the controls' fonts of a launcher opened at each DPI: what a
        change to that DPI must give."""
        for dpi in dpis:
            if dpi in DpiChangeTest.opened:
                continue
            self.start_launcher_at(dpi)
            window = self.describe()
            self.assertEqual(window["dpi"], dpi)
            DpiChangeTest.opened[dpi] = {"size": outer_size(window["windowRect"]),
                                         "fonts": self.driver("fonts")}
        self.start_launcher_at(96)
        return {dpi: DpiChangeTest.opened[dpi] for dpi in dpis}

    def assert_laid_out_at(self, dpi, fonts, rect=None, corner=None, client=None):
        """The window stands in rect, as given, or else at corner with the client area of its
        layout at dpi (or the given client size); its controls, their fonts and the picture are
        at dpi."""
        window = self.describe()
        layout_client, rects = layout(dpi)
        if rect:
            self.assertEqual(rect_of(window["windowRect"]), rect,
                             "the suggested rectangle, as given")
        else:
            self.assertEqual(rect_of(window["windowRect"])[:2], corner, "where it stands")
            size = window["clientSize"]
            self.assertEqual((size["width"], size["height"]), client or layout_client,
                             "the client area")
        self.assertEqual(control_rects(window), rects)
        self.assertEqual(self.driver("fonts"), fonts, "the fonts a launcher opened there has")

        # The picture as drawn: its size, measured where the background colour starts, and its
        # content, against our own artwork scaled to that DPI, as much of it as the client area
        # has room for.
        shot = client_shot(self, window)
        picture = Image.open(RESOURCES / "background.jpg").convert("RGB")
        width, height = px(picture.width, dpi), px(picture.height, dpi)
        controls = [(r[0] - 1, r[1] - 1, r[2] + 1, r[3] + 1) for r in rects.values()]
        picture = picture.resize((width, height), Image.LANCZOS)
        if rect:
            self.assertLess(width, shot.width, "the client area shows the picture's right edge")
        self.assertLess(height, shot.height, "and the band below it")
        width = min(width, shot.width)
        picture = picture.crop((0, 0, width, height))
        drawn = bright_box(shot, controls)
        want = bright_box(picture, controls)
        self.assertEqual(drawn[3], height, f"the picture's drawn height: {drawn}")
        self.assertLessEqual(max(abs(a - b) for a, b in zip(drawn, want)), 2,
                             f"drawn {drawn}, at {dpi} DPI {want}")
        mask = Image.new("L", picture.size, 255)
        for r in controls:
            mask.paste(0, r)
        diff = ImageStat.Stat(ImageChops.difference(picture, shot.crop((0, 0, width, height))), mask)
        self.assertLess(sum(diff.mean) / 3, 10, "the picture scaled to the new DPI")
        band = shot.crop((0, height, shot.width, shot.height))
        band_mask = Image.new("L", band.size, 255)
        for r in controls:
            band_mask.paste(0, (r[0], r[1] - height, r[2], r[3] - height))
        colours = {band.getpixel((x, y)) for y in range(band.height) for x in range(band.width)
                   if band_mask.getpixel((x, y))}
        self.assertEqual(colours, {BACK}, "only the background colour below the picture")

    def flip(self, drift):
        """A window whose every layout leaves it mostly on the other of two monitors (FLIP): the
        first change comes from the driver, every other from inside a layout. Returns the changes
        sent, the first one first, and whether the probe stopped sending at the most it sends."""
        opened = self.opened_at(*FLIP_DPIS)
        done = self.driver("dpiflip", str(FLIP_BOUNDARY), str(FLIP_DPIS[0]), str(FLIP_DPIS[1]),
                           str(drift), str(FLIP_DPIS[1]), *map(str, FLIP_CORNER))
        changes = [(c["dpi"], tuple(c["rect"])) for c in done["changes"]]
        return opened, changes, done["capped"]

    def assert_stopped_after(self, opened, changes):
        """Laid out at the DPI sent last, as Windows holds the window's DPI to be ("The current
        DPI for a window always equals the last DPI sent by WM_DPICHANGED", WM_DPICHANGED's
        documentation), in the window as the last move left it: the last change came from inside
        that move's layout, and the window stands where that change before it put it, at its
        size, the client area of that DPI's layout."""
        (moved_dpi, moved_rect), (last_dpi, _) = changes[-2], changes[-1]
        self.assert_laid_out_at(last_dpi, opened[last_dpi]["fonts"], corner=moved_rect[:2],
                                client=layout(moved_dpi)[0])

    def test_asked_for_its_size_at_a_dpi_it_answers_the_size_it_opens_with_there(self):
        opened = self.opened_at(96, 120, 144, 168, 192, 288)
        for dpi, facts in opened.items():
            with self.subTest(dpi=dpi):
                answer = self.driver("dpiscaledsize", str(dpi))
                self.assertTrue(answer["answered"], "the window answers, not the system's guess")
                self.assertEqual((answer["width"], answer["height"]), facts["size"])
        self.assert_still_running()

    def test_it_takes_the_suggested_rectangle_with_everything_at_the_new_dpi(self):
        # Each rectangle has another top-left corner and a size a little larger than the
        # launcher's own, so that the picture's right edge and the band below it show.
        steps = ((144, (50, 60), (40, 12)), (120, (300, 20), (36, 10)), (96, (7, 9), (30, 8)))
        opened = self.opened_at(*(dpi for dpi, _, _ in steps))
        for dpi, (left, top), (wider, taller) in steps:
            with self.subTest(dpi=dpi):
                width, height = opened[dpi]["size"]
                rect = (left, top, left + width + wider, top + height + taller)
                self.driver("dpichanged", str(dpi), *map(str, rect))
                self.assert_laid_out_at(dpi, opened[dpi]["fonts"], rect=rect)
        self.assert_still_running()

    def test_a_change_nested_in_another_ends_with_everything_at_the_last_dpi(self):
        opened = self.opened_at(120, 168)
        for first, last in ((120, 168), (168, 120)):
            with self.subTest(first=first, last=last):
                width, height = opened[first]["size"]
                outer = (20, 30, 20 + width + 10, 30 + height + 10)
                width, height = opened[last]["size"]
                inner = (60, 40, 60 + width + 40, 40 + height + 12)
                done = self.driver("dpichanged", str(first), *map(str, outer),
                                   str(last), *map(str, inner))
                self.assertEqual(done["nestedSent"], 1, "the second change came inside the first")
                self.assert_laid_out_at(last, opened[last]["fonts"], rect=inner)
        self.assert_still_running()

    def test_a_window_flipping_between_two_monitors_ends_at_the_dpi_sent_last(self):
        # Windows suggests the window's corner at the size it asks for there, so the third change
        # repeats the first: the window is moved for each of the two once, and then no more, not
        # even resized, or its size would carry it across again.
        opened, changes, _ = self.flip(drift=0)
        self.assertEqual([dpi for dpi, _ in changes], [FLIP_DPIS[1], FLIP_DPIS[0], FLIP_DPIS[1]],
                         "a change for each monitor, then the first again, and then none")
        self.assertEqual(changes[2], changes[0])
        self.assert_stopped_after(opened, changes)
        self.assert_still_running()

    def test_a_run_that_never_repeats_stops_moving_and_ends_at_the_dpi_sent_last(self):
        # Each suggestion a pixel to the right of the last, so no change repeats another: the
        # window stops moving after more moves than any real move makes, and the run ends before
        # the probe would give up sending.
        opened, changes, capped = self.flip(drift=1)
        self.assertFalse(capped, f"the window was moved for every change sent: {changes}")
        self.assertEqual(len(set(changes)), len(changes), "no change repeats another")
        self.assertGreater(len(changes), 3, "more than a move across three monitors makes")
        self.assert_stopped_after(opened, changes)
        self.assert_still_running()

    def test_the_interface_font_is_the_one_windows_makes_at_each_dpi(self):
        # Windows makes the stock GUI font from its point size at each DPI, not by scaling its
        # pixels: DEFAULT_GUI_FONT is 8 pt, lfHeight -11 at 96 DPI and -13 at 120 (Windows' own
        # record: wine-mirror/wine dlls/gdi32/tests/font.c, test_stock_fonts, the
        # DEFAULT_GUI_FONT rows, which pass on Windows). Wine 8 scales its stock font linearly
        # (-14 at 120, -17 at 144), so only the launcher's own rule gives Windows' heights here,
        # on a launcher opened at a DPI as on one moved there.
        opened = {}
        for system, dpi in ((96, 96), (120, 120), (144, 144), (168, 168), (192, 192),
                            (96, 120), (96, 144), (96, 168), (96, 192), (120, 96), (144, 120)):
            with self.subTest(system=system, dpi=dpi):
                self.start_launcher_at(system)
                if dpi != system:
                    self.driver("dpichanged", str(dpi))
                fonts = self.driver("fonts")
                # Each control has that font, or the largest smaller size its text fits.
                self.assertEqual(min(fonts.values()), INTERFACE_FONT_HEIGHT[dpi],
                                 f"the 8 pt font at that DPI: {fonts}")
                if dpi == system:
                    opened[dpi] = fonts
                else:
                    self.assertEqual(fonts, opened[dpi], "as a launcher opened there has them")
        self.assert_still_running()


if __name__ == "__main__":
    unittest.main()
