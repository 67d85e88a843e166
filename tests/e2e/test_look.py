"""What the window shows, from screenshots: picture, band, picture buttons and text field, at 96 and 144 DPI."""

import io
import struct
import time
import unittest
from pathlib import Path

from PIL import Image, ImageChops, ImageStat

from e2e import LauncherTest, layout, rect_of, required_path

RESOURCES = required_path("GROMEL_RESOURCES")
BUTTONS = {101: "command1.ico", 102: "command2.ico", 103: "command3.ico"}


def icon_image(path, size):
    """The icon's size x size image, decoded from its 4-bit (or any) entry."""
    data = Path(path).read_bytes()
    count = struct.unpack_from("<H", data, 4)[0]
    for i in range(count):
        w, h, _, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if (w or 256) == size and (h or 256) == size:
            one = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, bits, length, 22)
            return Image.open(io.BytesIO(one + data[offset:offset + length])).convert("RGB")
    raise ValueError(f"{path} has no {size}x{size} image")


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


class LookTest(LauncherTest):
    scale = 1.0

    def px(self, value):
        return int(value * self.scale + 0.5)  # halves away from zero, as the launcher does

    def client_shot(self, timeout=20):
        """The client area once the window has painted it and the display shows it unchanging."""
        self.start_launcher()
        self.driver("wait-idle")
        window = self.describe()
        o, s = window["clientOrigin"], window["clientSize"]
        box = (o["x"], o["y"], o["x"] + s["width"], o["y"] + s["height"])
        deadline = time.monotonic() + timeout
        previous = None
        while True:
            shot = Image.open(self.session.screenshot(self.logs / f"{self._testMethodName}-screen.png"))
            client = shot.convert("RGB").crop(box)
            # The X server draws after the window has painted; two equal shots show it is done.
            if previous is not None and client.tobytes() == previous.tobytes():
                break
            if time.monotonic() > deadline:
                self.fail("the window's picture did not settle")
            previous = client
            time.sleep(0.2)
        client.save(self.logs / f"{self._testMethodName}-client.png")
        rects = {c["id"]: rect_of(c["rect"]) for c in window["children"]}
        return window, client, rects

    def test_picture_band_buttons_and_text_field(self):
        window, client, rects = self.client_shot()
        width, height = self.px(599), self.px(445)
        self.assertEqual(client.size, (width, height))

        # The picture at its own size (scaled with the DPI), cut off on the right, never stretched.
        picture = Image.open(RESOURCES / "background.jpg").convert("RGB")
        picture_size = (self.px(picture.width), self.px(picture.height))
        if self.scale != 1.0:
            picture = picture.resize(picture_size, Image.LANCZOS)
        visible = picture.crop((0, 0, width, picture_size[1]))
        shown = client.crop((0, 0, width, picture_size[1]))
        buttons_row = (0, rects[101][1], width, picture_size[1])  # the buttons stand in front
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

        for control_id, icon in BUTTONS.items():
            with self.subTest(button=control_id):
                self.check_button(client.crop(rects[control_id]), icon_image(RESOURCES / icon, 32))

        self.check_text_field(client.crop(rects[104]))

    def check_button(self, face, icon):
        size = self.px(32)
        icon = icon if size == 32 else icon.resize((size, size), Image.NEAREST)
        # Where the picture stands: the best match in the upper part of the face.
        best = min(((mean_difference(face.crop((x, y, x + size, y + size)), icon), x, y)
                    for y in range(0, face.height // 2 - size // 2 + 1)
                    for x in range(0, face.width - size + 1)), key=lambda t: t[0])
        score, x, y = best
        self.assertLess(score, 20 if size == 32 else 40, "the button's picture is on its face")
        self.assertLessEqual(abs((x + size / 2) - face.width / 2), 1.5, "picture centred")
        # The caption: dark pixels below the picture, centred, clear of the bottom edge.
        below = face.crop((2, y + size, face.width - 2, face.height - 2))
        dark = [(px, py) for py in range(below.height) for px in range(below.width)
                if sum(below.getpixel((px, py))) < 200]
        self.assertTrue(dark, "a caption beneath the picture")
        left, right = min(p[0] for p in dark), max(p[0] for p in dark)
        bottom = max(p[1] for p in dark)
        self.assertLessEqual(abs((left + right) / 2 - below.width / 2), 3, "caption centred")
        self.assertLess(bottom, below.height - 1, "caption not cut off at the bottom")

    def check_text_field(self, field):
        inner = field.crop((2, 2, field.width - 2, field.height - 2))
        colours = [inner.getpixel((x, y)) for y in range(inner.height) for x in range(inner.width)]
        white = sum(1 for c in colours if c == (255, 255, 255))
        self.assertGreater(white / len(colours), 0.6, "an editable field's white, not grey")
        dark = [x for y in range(inner.height) for x in range(inner.width)
                if sum(inner.getpixel((x, y))) < 200]
        self.assertTrue(dark, "its text is shown")
        self.assertLess(max(dark), inner.width - 2, "the text ends before the edge: nothing clipped")


class HighDpiLookTest(LookTest):
    dpi = 144
    scale = 1.5

    def test_window_scales_with_the_dpi(self):
        self.start_launcher()
        window = self.describe()
        self.assertEqual(window["dpi"], self.dpi)
        client, rects = layout(self.dpi)
        self.assertEqual((window["clientSize"]["width"], window["clientSize"]["height"]), client)
        self.assertEqual({c["id"]: rect_of(c["rect"]) for c in window["children"]}, rects)


if __name__ == "__main__":
    unittest.main()
