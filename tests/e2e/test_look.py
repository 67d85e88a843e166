"""What the window shows, from screenshots: picture, band, picture buttons and text field, at 96 and
144 DPI, and each button's picture at every scaling."""

import unittest

from PIL import Image, ImageChops, ImageStat

from e2e import LauncherTest, children_by_name, control_rects, layout, required_path
from facts import BUTTONS, CLIENT_TWIPS, CONTROL, PICTURE_SIZE, SCALING_DPIS, TEXT_FIELDS, px
from screens import client_shot, find_picture, icon_image, ink, last_character_shown

RESOURCES = required_path("GROMEL_RESOURCES")
# A button shows its icon file's own frame for the picture's size, the one LoadImage picks, drawn
# unscaled: that frame matches to the pixel, where the 32 px frame stretched to the size differs
# by 6 or more.
ICON_FRAME_DIFFERENCE = 2


def icon_frame_on_face(face, icon, size):
    """(difference, x, y) of the best place, in a button's face, of the icon file's frame of
    size x size pixels."""
    return find_picture(face, icon_image(RESOURCES / icon, size), size)


class LookTest(LauncherTest):
    scale = 1.0

    def px(self, value):
        return px(value, self.dpi or 96)

    def client_shot(self):
        self.start_launcher()
        window = self.describe()
        return window, client_shot(self, window), control_rects(window)

    def test_picture_band_buttons_and_text_field(self):
        window, client, rects = self.client_shot()
        width, height = (self.px(twips // 15) for twips in CLIENT_TWIPS)
        self.assertEqual(client.size, (width, height))

        # The picture at its own size (scaled with the DPI), cut off on the right, never stretched.
        picture = Image.open(RESOURCES / "background.jpg").convert("RGB")
        picture_size = (self.px(picture.width), self.px(picture.height))
        if self.scale != 1.0:
            picture = picture.resize(picture_size, Image.LANCZOS)
        visible = picture.crop((0, 0, width, picture_size[1]))
        shown = client.crop((0, 0, width, picture_size[1]))
        # The buttons stand in front.
        buttons_row = (0, min(rects[b][1] for b in BUTTONS), width, picture_size[1])
        mask = Image.new("L", visible.size, 255)
        mask.paste(0, buttons_row)
        diff = ImageChops.difference(visible, shown)
        stat = ImageStat.Stat(diff, mask)
        self.assertLess(sum(stat.mean) / 3, 4 if self.scale == 1.0 else 10, "the picture as painted")

        # The band below the picture: the background colour wherever no control stands.
        band = client.crop((0, picture_size[1], width, height))
        band_mask = Image.new("L", band.size, 255)
        for r in rects.values():
            band_mask.paste(0, (r[0] - 1, r[1] - picture_size[1] - 1, r[2] + 1, r[3] - picture_size[1] + 1))
        colours = {colour for colour, _ in [(band.getpixel((x, y)), 0)
                                            for y in range(band.height) for x in range(band.width)
                                            if band_mask.getpixel((x, y))]}
        self.assertEqual(colours, {(0, 0, 0)}, "only the background colour in the band")

        for button in BUTTONS:
            with self.subTest(button=button):
                self.check_button(client.crop(rects[button]), CONTROL[button].icon)
        for field in TEXT_FIELDS:
            with self.subTest(field=field):
                self.check_text_field(client.crop(rects[field]), children_by_name(window)[field])

    def test_a_caption_shows_as_described_whatever_its_window_text_becomes(self):
        # Its font was chosen for the described caption; a longer text set from outside would
        # not fit it, and the face must not show it.
        window, before, rects = self.client_shot()
        button = BUTTONS[-1]
        self.driver("settext", button, "A MUCH LONGER CAPTION THAN FITS")
        after = client_shot(self, window)
        self.assertEqual(after.crop(rects[button]).tobytes(), before.crop(rects[button]).tobytes())

    def check_button(self, face, icon):
        size = self.px(PICTURE_SIZE)
        # Where the picture stands: the best match in the upper part of the face.
        score, x, y = icon_frame_on_face(face, icon, size)
        self.assertLess(score, ICON_FRAME_DIFFERENCE, "the button's picture is on its face")
        self.assertLessEqual(abs((x + size / 2) - face.width / 2), 1.5, "picture centred")
        # The caption: dark pixels below the picture, centred, clear of the bottom edge.
        below = face.crop((2, y + size, face.width - 2, face.height - 2))
        box = ink(below)
        self.assertIsNotNone(box, "a caption beneath the picture")
        left, _, right, bottom = box
        # Centred by the glyphs' advances, which in the hinted font reach past their ink.
        self.assertLessEqual(abs((left + right) / 2 - below.width / 2), 6, "caption centred")
        self.assertLess(bottom, below.height - 1, "caption not cut off at the bottom")

    def check_text_field(self, field, child):
        inner = field.crop((2, 2, field.width - 2, field.height - 2))
        colours = [inner.getpixel((x, y)) for y in range(inner.height) for x in range(inner.width)]
        white = sum(1 for c in colours if c == (255, 255, 255))
        self.assertGreater(white / len(colours), 0.6, "an editable field's white, not grey")
        self.assertIsNotNone(ink(inner), "its text is shown")
        self.assertGreaterEqual(child["firstCharX"], 0, "its start is not scrolled away")
        self.assertTrue(last_character_shown(field, child), f"its end is inside the field: {child}")


class HighDpiLookTest(LookTest):
    dpi = 144
    scale = 1.5

    def test_window_scales_with_the_dpi(self):
        self.start_launcher()
        window = self.describe()
        self.assertEqual(window["dpi"], self.dpi)
        client, rects = layout(self.dpi)
        self.assertEqual((window["clientSize"]["width"], window["clientSize"]["height"]), client)
        self.assertEqual(control_rects(window), rects)


class IconFrameTest(LauncherTest):
    # Room for the whole window at 300 %, buttons and all.
    desktop_size = (2048, 1536)
    # The scalings up to 175 %; the class below takes the others, side by side with this one.
    dpis = SCALING_DPIS[:4]

    def test_each_button_shows_its_icon_s_frame_for_the_size_at_every_dpi(self):
        # The icon files hold a frame of the picture's size at each scaling, which LoadImage
        # takes as it is.
        for dpi in self.dpis:
            with self.subTest(dpi=dpi):
                self.start_launcher_at(dpi)
                window = self.describe()
                shot = client_shot(self, window)
                shot.save(self.logs / f"{self._testMethodName}-{dpi}.png")
                rects = control_rects(window)
                for button in BUTTONS:
                    score, _, _ = icon_frame_on_face(shot.crop(rects[button]), CONTROL[button].icon,
                                                     px(PICTURE_SIZE, dpi))
                    self.assertLess(score, ICON_FRAME_DIFFERENCE, f"{button}'s picture")



class IconFrameHighScalingTest(IconFrameTest):
    dpis = SCALING_DPIS[4:]


if __name__ == "__main__":
    unittest.main()
