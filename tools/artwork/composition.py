"""The launcher's background picture: five screenshots, the poster panel and the logo on
black, laid out around the window's button row, and its encoding as a progressive JPEG.
"""

import io
import subprocess
import tempfile

import numpy as np
from PIL import Image

import lettering
import shots

PIC_W, PIC_H = 616, 404
VISIBLE_W = 599  # the window's client area; the columns beyond are never seen

# x0, y0, width, height of each screenshot, in the order of shots.SHOTS
UPPER_Y, UPPER_W, UPPER_H = 8, 189, 142
LOWER_Y, LOWER_W, LOWER_H = 164, 204, 153
SHOT_RECTS = {
    "street": (8, UPPER_Y, UPPER_W, UPPER_H),
    "hall": (205, UPPER_Y, UPPER_W, UPPER_H),
    "bay": (402, UPPER_Y, UPPER_W, UPPER_H),
    "corridor": (8, LOWER_Y, LOWER_W, LOWER_H),
    "warehouse": (218, LOWER_Y, LOWER_W, LOWER_H),
}
BUTTON_ROW = (128, 336, 424, 408)  # x0, y0, x1, y1 in the window: kept plain black
PANEL = (432, LOWER_Y, 595, PIC_H)  # x0, y0, x1, y1 (y1 exclusive: the picture's bottom edge)
LOGO_AT = (4, 326)

JPEG_TARGET = 99 * 1024
JPEG_MIN, JPEG_MAX = 90 * 1024, 110 * 1000


def _to_u8(a):
    return np.clip(np.floor(a + 0.5), 0, 255).astype(np.uint8)


def _shrink(rgb, w, h):
    return np.asarray(Image.fromarray(_to_u8(rgb)).resize((w, h), Image.LANCZOS)).astype(np.float64)


def _frame(img, x0, y0, x1, y1, bottom=True):
    """A thin bevelled frame just outside the rectangle x0..x1-1, y0..y1-1."""
    light, mid, dark = np.array((176, 176, 168)), np.array((96, 96, 92)), np.array((40, 40, 38))
    yb = y1 + 1 if bottom else y1
    img[y0 - 2, x0 - 2:x1 + 2] = mid
    img[y0 - 2:yb, x0 - 2] = mid
    img[y0 - 2:yb, x1 + 1] = dark
    img[y0 - 1, x0 - 1:x1 + 1] = light
    img[y0 - 1:yb, x0 - 1] = light
    img[y0 - 1:yb, x1] = dark
    if bottom:
        img[y1 + 1, x0 - 2:x1 + 2] = dark
        img[y1, x0 - 1:x1 + 1] = mid


def _poster(lv, ts, sprites):
    x0, y0, x1, y1 = PANEL
    w, h = x1 - x0 - 4, y1 - y0 - 2
    view = shots.poster_view(lv, ts, sprites, w * 2, h * 2)
    view = _shrink(view, w, h)
    # darken towards the top and the bottom so the lines stand out, as on a film poster
    t = (np.arange(h) + 0.5) / h
    v = 0.45 + 0.55 * np.clip(1.0 - np.abs(t - 0.55) * 1.9, 0, 1)
    view *= v[:, None, None]
    img = np.zeros((h, w, 3)) + view
    line1 = lettering.poster_line("ONE CITY", 20, 0.86)
    lettering.paste(img, line1, (w - line1[1].shape[1]) // 2, 6)
    line2 = lettering.poster_line("NO MERCY", 20, 0.86)
    lettering.paste(img, line2, (w - line2[1].shape[1]) // 2, h - 40)
    return img


def compose(lv, ts, sprites):
    pic = np.zeros((PIC_H, PIC_W, 3))
    for name, (x, y, w, h) in SHOT_RECTS.items():
        shot = shots.screenshot(lv, ts, sprites, name)
        pic[y:y + h, x:x + w] = _shrink(shot, w, h)
        _frame(pic, x, y, x + w, y + h)
    x0, y0, x1, y1 = PANEL
    poster = _poster(lv, ts, sprites)
    pic[y0 + 2:y0 + 2 + poster.shape[0], x0 + 2:x0 + 2 + poster.shape[1]] = poster
    _frame(pic, x0 + 2, y0 + 2, x1 - 2, y1, bottom=False)
    logo = lettering.logo()
    lettering.paste(pic, logo, *LOGO_AT)
    tag = lettering.tagline("LEVEL LAUNCHER")
    lx = LOGO_AT[0] + (logo[1].shape[1] - tag[1].shape[1]) // 2
    lettering.paste(pic, tag, lx, LOGO_AT[1] + logo[1].shape[0] - 2)
    bx0, by0, bx1, by1 = BUTTON_ROW
    pic[by0:by1, bx0:bx1] = 0.0
    pic[:, VISIBLE_W:] = 0.0
    return _to_u8(pic)


# The example tables of the JPEG standard (Annex K), in natural order: quality 50.
_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
         14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
         18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
         49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
_CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
           24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32


def _tables(scale):
    """The standard tables scaled by scale / 10000 (libjpeg's rounding), as qtables."""
    return [[max(1, min(255, (v * scale + 5000) // 10000)) for v in t] for t in (_LUMA, _CHROMA)]


# The progressive encoding's scans: the DC coefficients of all three components, then each
# component's AC coefficients in bands, every coefficient sent once at full precision. libjpeg's
# own script refines coefficients bit by bit in further scans, which a decoder reads at almost
# twice the cost; these bands keep the file within 1 % of that script's size.
SCANS = """\
0,1,2: 0-0, 0, 0;
0: 1-9, 0, 0;
0: 10-20, 0, 0;
0: 21-63, 0, 0;
1: 1-8, 0, 0;
1: 9-63, 0, 0;
2: 1-8, 0, 0;
2: 9-63, 0, 0;
"""


def _rescan(data):
    """The same coefficients, losslessly, in the scans above (libjpeg-turbo's jpegtran)."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as scans:
        scans.write(SCANS)
        scans.flush()
        return subprocess.run(["jpegtran", "-scans", scans.name, "-optimize", "-copy", "none"],
                              input=data, stdout=subprocess.PIPE, check=True).stdout


def _jpeg(im, scale):
    buf = io.BytesIO()
    im.save(buf, "JPEG", qtables=_tables(scale), subsampling=0, progressive=True, optimize=True)
    return buf.getvalue()


def encode_jpeg(pic):
    """Progressive JPEG (4:4:4) in the scans above, its size near the target.

    The quantisation tables are scaled in steps much finer than libjpeg's quality
    setting allows, and the scale whose encoding in libjpeg's own scans lands nearest
    the target is taken; rescanning keeps its pixels and adds under 1 %.
    """
    im = Image.fromarray(pic, "RGB")
    best = None
    for scale in range(600, 4001, 20):  # about quality 97 down to 80
        data = _jpeg(im, scale)
        if JPEG_MIN <= len(data) <= JPEG_MAX:
            score = abs(len(data) - JPEG_TARGET)
            if best is None or score < best[0]:
                best = (score, scale, data)
    if best is None:
        raise RuntimeError("no JPEG scale lands between %d and %d bytes" % (JPEG_MIN, JPEG_MAX))
    return _rescan(best[2])
