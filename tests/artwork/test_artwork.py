#!/usr/bin/python3
"""Checks the committed artwork: formats and sizes, that the generator reproduces it
byte for byte, and the parts of the picture's layout that the window relies on.

    ctest --preset native -R artwork
"""

import glob
import os
import struct
import subprocess
import sys
import tempfile
import unittest

from facts import APP_ICON, BLACK, ICON_FRAMES, YELLOW

# Handed over by ctest.
RESOURCES = os.environ["GROMEL_RESOURCES"]
GENERATOR = os.environ["GROMEL_ARTWORK_GENERATOR"]
ICONS = list(ICON_FRAMES)
FILES = ["background.jpg", *ICONS]
# Frames up to the design's 32 px picture have its 16 colours; the larger ones are 32-bit PNG
# images, with smooth edges.
LARGEST_4_BIT = 32

VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def read(name, folder=RESOURCES):
    # A file the facts list and the folder lacks fails naming the fact, not with a traceback.
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        raise AssertionError("%r is not in %s" % (name, folder)) from None


def jpeg_frames(data):
    """(marker, height, width, components) of each start-of-frame segment."""
    assert data[:2] == b"\xff\xd8", "no SOI"
    pos, frames = 2, []
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            raise AssertionError("bad marker at %d" % pos)
        marker = data[pos + 1]
        if marker == 0xD9 or marker == 0xDA:  # end, or scan data follows
            break
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            _, h, w, n = struct.unpack(">BHHB", data[pos + 4:pos + 10])
            frames.append((marker, h, w, n))
        pos += 2 + length
    return frames


def jpeg_scans(data):
    """(components, first, last, high bit, low bit) of each start-of-scan segment."""
    pos, scans = 2, []
    while pos + 4 <= len(data):
        marker = data[pos + 1]
        if marker == 0xD9:
            break
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        segment = data[pos + 4:pos + 2 + length]
        pos += 2 + length
        if marker != 0xDA:
            continue
        count = segment[0]
        components = tuple(segment[1 + 2 * i] for i in range(count))
        ss, se, a = segment[1 + 2 * count:4 + 2 * count]
        scans.append((components, ss, se, a >> 4, a & 15))
        # Entropy-coded data runs to the next marker that is neither a stuffed 0xFF nor a restart.
        while not (data[pos] == 0xFF and data[pos + 1] not in (0x00, *range(0xD0, 0xD8))):
            pos += 1
    return scans


def ico_entries(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    assert reserved == 0 and kind == 1, "not an icon file"
    entries = []
    for i in range(count):
        w, h, colours, res, planes, bits, size, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        entries.append(dict(w=w or 256, h=h or 256, colours=colours, planes=planes, bits=bits,
                            size=size, offset=offset, data=data[offset:offset + size]))
    return entries


class Formats(unittest.TestCase):
    def test_background_is_a_progressive_jpeg_of_the_right_size(self):
        data = read("background.jpg")
        frames = jpeg_frames(data)
        self.assertEqual(len(frames), 1)
        marker, h, w, n = frames[0]
        self.assertEqual(marker, 0xC2, "not progressive (SOF2)")
        self.assertEqual((w, h, n), (616, 404, 3))
        # Each coefficient comes once, at full precision: no scan refines an earlier one, which
        # would make the decoder read the whole picture again.
        scans = jpeg_scans(data)
        self.assertEqual([(ah, al) for *_, ah, al in scans], [(0, 0)] * len(scans))
        for component in (1, 2, 3):
            bands = sorted((ss, se) for c, ss, se, *_ in scans if component in c)
            self.assertEqual(bands[0], (0, 0), "DC first")
            self.assertEqual([b for _, b in bands[:-1]], [a - 1 for a, _ in bands[1:]],
                             "the bands of component %d leave no gap" % component)
            self.assertEqual(bands[-1][1], 63)
        # 90..110 KB whichever way a KB is counted
        self.assertGreaterEqual(len(data), 90 * 1024)
        self.assertLessEqual(len(data), 110 * 1000)

    def check_bmp4(self, e, size):
        self.assertEqual((e["colours"], e["planes"], e["bits"]), (16, 1, 4))
        d = e["data"]
        bi_size, w, h, planes, bits, compression = struct.unpack("<IiiHHI", d[:20])
        self.assertEqual((bi_size, w, h, planes, bits, compression), (40, size, 2 * size, 1, 4, 0))
        xor_row = ((size * 4 + 31) // 32) * 4
        and_row = ((size + 31) // 32) * 4
        self.assertEqual(len(d), 40 + 64 + (xor_row + and_row) * size)
        palette = [tuple(d[40 + 4 * i:43 + 4 * i][::-1]) for i in range(16)]
        self.assertEqual(palette, VGA)
        self.assertEqual(d[40 + 64 + xor_row * size:], bytes(and_row * size), "AND mask not all zero")

    def check_png32(self, e, size):
        d = e["data"]
        self.assertEqual(d[:8], b"\x89PNG\r\n\x1a\n")
        w, h, depth, colour_type = struct.unpack(">IIBB", d[16:26])
        self.assertEqual((w, h, depth, colour_type), (size, size, 8, 6))  # 8-bit RGBA
        self.assertEqual(e["bits"], 32)

    def test_the_icon_files_are_the_ones_the_launcher_has(self):
        present = {os.path.basename(f) for f in glob.glob(os.path.join(RESOURCES, "*.ico"))}
        self.assertEqual(present, set(ICONS), "the icon files in resources/")

    def test_each_icon_holds_its_frames_16_colour_up_to_32_pixels_and_png_above(self):
        for name, frames in ICON_FRAMES.items():
            with self.subTest(icon=name):
                entries = ico_entries(read(name))
                self.assertEqual([e["w"] for e in entries], sorted(frames),
                                 "the frames, smallest first")
                for e in entries:
                    self.assertEqual(e["h"], e["w"], "square")
                    if e["w"] <= LARGEST_4_BIT:
                        self.assertEqual(e["data"][:4], struct.pack("<I", 40),
                                         f"{e['w']} px: a bitmap")
                        self.check_bmp4(e, e["w"])
                    else:
                        self.check_png32(e, e["w"])

    def test_icons_fit_the_budget(self):
        # A frame of its own for each size that a scaling from 100 % to 300 % asks for: 51 KB.
        self.assertLess(sum(len(read(n)) for n in ICONS), 53 * 1024)

    def test_icons_are_what_they_show(self):
        """The 32 x 32 images' colours: yellow on black, white on blue, red shield on black."""
        from PIL import Image
        for icon in ICONS:
            with self.subTest(icon=icon):
                e = [e for e in ico_entries(read(icon)) if e["w"] == 32][0]
                d = e["data"]
                rows = d[104:104 + 16 * 32]
                used = {b >> 4 for b in rows} | {b & 15 for b in rows}
                self.assertTrue(icon.colours <= used,
                                "colours %s, wanted at least %s" % (used, set(icon.colours)))
        # the decoded image is upright: the app trefoil's lower blade is at the bottom centre
        with Image.open(os.path.join(RESOURCES, APP_ICON)) as im:
            im.size = (32, 32)
            px = im.convert("RGB").load()
            self.assertEqual(px[16, 28], VGA[YELLOW])
            self.assertEqual(px[16, 3], VGA[BLACK])


class Reproducible(unittest.TestCase):
    def test_generator_reproduces_the_committed_files(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, GENERATOR, "--out", out], check=True)
            self.assertEqual(set(os.listdir(out)), set(FILES), "the files it makes")
            for name in FILES:
                with self.subTest(file=name):
                    self.assertEqual(read(name, out), read(name), "%s differs from the committed one" % name)


class Layout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import numpy as np
        from PIL import Image
        with Image.open(os.path.join(RESOURCES, "background.jpg")) as im:
            cls.pic = np.asarray(im.convert("RGB")).astype(int)

    def test_button_row_is_plain_black(self):
        # x 128..424, y 336..403, and the rows just above where the lower shots must end
        region = self.pic[328:404, 128:425]
        self.assertLess(region.max(), 24)
        self.assertLess(region.mean(), 2.0)

    def test_logo_is_cyan_in_the_lower_left_corner(self):
        region = self.pic[326:404, 0:128]
        r, g, b = region[..., 0], region[..., 1], region[..., 2]
        cyan = (g > 150) & (b > 150) & (r < 110)
        self.assertGreater(int(cyan.sum()), 300)

    def test_panel_reaches_the_bottom_edge(self):
        x0, x1 = 434, 594
        bottom = self.pic[403, x0:x1]
        self.assertGreater(float((bottom.sum(axis=1) > 48).mean()), 0.9)
        # and it is a tall panel, lit from the lower row's top down
        column = self.pic[170:404, 500]
        self.assertGreater(float((column.sum(axis=1) > 30).mean()), 0.9)
        # while the gap between it and the button row stays black
        self.assertLess(self.pic[336:404, 425:430].max(), 24)

    def test_screenshots_fill_both_rows(self):
        # the middle of each shot: lit and detailed (the corridor is dark by design)
        for (x, y) in ((100, 80), (300, 80), (500, 80), (110, 240), (320, 240)):
            with self.subTest(at=(x, y)):
                patch = self.pic[y - 30:y + 30, x - 40:x + 40]
                self.assertGreater(float(patch.mean()), 12.0)
                self.assertGreater(float(patch.std()), 10.0)


if __name__ == "__main__":
    unittest.main()
