"""At every display scaling a user can choose, 100 % to 300 %: each text shows whole inside its
control, each control lies inside the window, and a window too big for the screen keeps its
caption bar on it."""

import unittest

from e2e import LauncherTest, children_by_name, layout, rect_of
from facts import BUTTONS, PICTURE_SIZE, SCALING_DPIS, TAB_ORDER, TEXT_FIELDS, px
from screens import client_shot, ink, last_character_shown
from winesession import DESKTOP_SIZE


def caption_room(rect, dpi):
    """Where a picture button's caption may stand, in the button's own coordinates: below the
    picture, inside the face and the default button's frame."""
    width, height = rect[2] - rect[0], rect[3] - rect[1]
    side = 1 + px(2, dpi) + px(1, dpi)
    top = 1 + px(2, dpi) + px(3, dpi) + px(PICTURE_SIZE, dpi) + px(2, dpi)
    return side, top, width - side, height - 1 - px(2, dpi)


class ScalingTest(LauncherTest):
    # Room for the whole window at 300 %, so that the display shows every control.
    desktop_size = (2048, 1536)
    # The scalings up to 175 %; HighScalingTest takes the others, side by side with this one.
    dpis = SCALING_DPIS[:4]

    def assert_caption_whole(self, shot, rect, dpi):
        room = caption_room(rect, dpi)
        face = shot.crop(rect)
        box = ink(face.crop(room))
        self.assertIsNotNone(box, "a caption is shown")
        left, _, right, bottom = box
        width, height = room[2] - room[0], room[3] - room[1]
        # A cut word or line would run into the edge of the room it is drawn in.
        self.assertGreater(left, 0, f"cut on the left: ink {box} in {width} x {height}")
        self.assertLess(right, width - 1, f"cut on the right: ink {box} in {width} x {height}")
        self.assertLess(bottom, height - 1, f"cut at the bottom: ink {box} in {width} x {height}")

    def test_every_text_shows_whole_inside_its_control(self):
        for dpi in self.dpis:
            with self.subTest(dpi=dpi):
                self.start_launcher_at(dpi)
                window = self.describe()
                self.assertEqual(window["dpi"], dpi)
                client, rects = layout(dpi)
                size = window["clientSize"]
                self.assertEqual((size["width"], size["height"]), client)
                children = children_by_name(window)
                for name, rect in rects.items():
                    self.assertEqual(rect_of(children[name]["rect"]), rect, name)
                    self.assertTrue(0 <= rect[0] < rect[2] <= client[0] and
                                    0 <= rect[1] < rect[3] <= client[1], f"{rect} in {client}")

                shot = client_shot(self, window)
                for field in TEXT_FIELDS:
                    child = children[field]
                    self.assertGreaterEqual(child["firstCharX"], 0, "the text's start is shown")
                    self.assertTrue(last_character_shown(shot.crop(rects[field]), child),
                                    f"the text's end is shown: {child}")
                # The first control has the focus, whose rectangle would pass for ink: its
                # caption is read once the focus has moved on to the next button.
                first = TAB_ORDER[0]
                for button in BUTTONS:
                    if button != first:
                        self.assert_caption_whole(shot, rects[button], dpi)
                next_button = next(b for b in TAB_ORDER[1:] if b in BUTTONS)
                self.driver("keys", *["TAB"] * TAB_ORDER.index(next_button))
                self.assert_caption_whole(client_shot(self, window), rects[first], dpi)


class HighScalingTest(ScalingTest):
    dpis = SCALING_DPIS[4:]


class LargeWindowTest(LauncherTest):
    def test_a_window_larger_than_the_screen_keeps_its_caption_bar_on_it(self):
        width, height = DESKTOP_SIZE  # the work area: Wine's desktop has no taskbar
        for dpi in (144, 168, 192, 288):
            with self.subTest(dpi=dpi):
                self.start_launcher_at(dpi)
                r = self.describe()["windowRect"]
                outer = (r["right"] - r["left"], r["bottom"] - r["top"])
                for start, length, room in ((r["left"], outer[0], width),
                                            (r["top"], outer[1], height)):
                    if length > room:
                        self.assertEqual(start, 0, f"{r} on {DESKTOP_SIZE}")
                    else:
                        self.assertLessEqual(abs(2 * start + length - room), 1, f"centred: {r}")
                # It can be moved and closed from the keyboard: Alt+F4 reaches it.
                self.driver("keys", "ALT+F4")
                self.assertEqual(self.wait_launcher_exit(), 0)


if __name__ == "__main__":
    unittest.main()
