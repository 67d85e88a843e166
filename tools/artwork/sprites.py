"""Billboard sprites of the level (things, lamps, enemies), drawn as pixel art.

Each sprite is one texel per world unit: rgb (float 0..255), alpha and glow masks.
Shapes are drawn with PIL's polygon fill (no anti-aliasing), then shaded with numpy.
"""

import numpy as np
from PIL import Image, ImageDraw

from noise import fbm, rng


class Sprite:
    def __init__(self, rgb, alpha, glow):
        self.rgb, self.alpha, self.glow = rgb, alpha, glow


class Canvas:
    """Part-labelled drawing: every primitive paints a colour and a shading mode."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w, h), (0, 0, 0))
        self.mask = Image.new("L", (w, h), 0)
        self.glowm = Image.new("L", (w, h), 0)
        self.d = ImageDraw.Draw(self.img)
        self.dm = ImageDraw.Draw(self.mask)
        self.dg = ImageDraw.Draw(self.glowm)

    def poly(self, pts, c, glow=False):
        self.d.polygon(pts, fill=tuple(int(v) for v in c))
        self.dm.polygon(pts, fill=255)
        self.dg.polygon(pts, fill=255 if glow else 0)

    def rect(self, x0, y0, x1, y1, c, glow=False):
        self.poly([(x0, y0), (x1 - 1, y0), (x1 - 1, y1 - 1), (x0, y1 - 1)], c, glow)

    def ellipse(self, x0, y0, x1, y1, c, glow=False):
        box = [x0, y0, x1 - 1, y1 - 1]
        self.d.ellipse(box, fill=tuple(int(v) for v in c))
        self.dm.ellipse(box, fill=255)
        self.dg.ellipse(box, fill=255 if glow else 0)

    def finish(self, seed, outline=0.35, grain=0.18, light_x=True):
        rgb = np.asarray(self.img).astype(np.float64)
        a = np.asarray(self.mask) > 0
        g = np.asarray(self.glowm) > 0
        r = rng(seed)
        n = fbm(r, self.h, self.w, max(1, self.h // 8), max(1, self.w // 8), 3)
        rgb = np.where(g[..., None], rgb, rgb * (1.0 - grain + 2 * grain * n)[..., None])
        if light_x:
            # light from the upper left over the whole figure
            x = np.arange(self.w)[None, :] / max(1, self.w - 1)
            y = np.arange(self.h)[:, None] / max(1, self.h - 1)
            f = 1.15 - 0.3 * x - 0.1 * y
            rgb = np.where(g[..., None], rgb, rgb * f[..., None])
        # dark rim where the silhouette meets the transparent surround
        p = np.pad(a, 1)
        edge = a & ~(p[:-2, 1:-1] & p[2:, 1:-1] & p[1:-1, :-2] & p[1:-1, 2:])
        rgb = np.where((edge & ~g)[..., None], rgb * outline, rgb)
        return Sprite(np.clip(rgb, 0, 255), a, g)


def _cyl(cv, x0, y0, x1, y1, c, steps=None):
    """A vertical cylinder-shaded band: columns get darker towards the edges."""
    w = x1 - x0
    for i in range(w):
        t = (i + 0.5) / w * 2 - 1
        f = 0.5 + 0.75 * np.sqrt(max(0.0, 1 - t * t)) - 0.2 * t
        cv.rect(x0 + i, y0, x0 + i + 1, y1, np.clip(np.array(c) * f, 0, 255))


def lamppost():
    cv = Canvas(24, 150)
    _cyl(cv, 10, 14, 14, 150, (70, 84, 78))
    _cyl(cv, 8, 136, 16, 150, (60, 70, 66))
    cv.poly([(2, 6), (21, 6), (18, 13), (5, 13)], (60, 66, 64))
    cv.rect(3, 4, 21, 7, (90, 100, 96))
    cv.rect(6, 12, 18, 16, (255, 236, 170), glow=True)
    return cv.finish(401)


def barrel():
    cv = Canvas(26, 36)
    _cyl(cv, 1, 2, 25, 36, (52, 70, 92))
    _cyl(cv, 1, 10, 25, 18, (214, 176, 40))
    for y in (2, 27, 34):
        _cyl(cv, 0, y, 26, y + 2, (40, 46, 54))
    cv.ellipse(2, 0, 24, 5, (70, 84, 104))
    # a little trefoil on the band
    cv.ellipse(11, 12, 15, 16, (20, 20, 20))
    return cv.finish(402)


def enemy(shooting=False):
    """A heavy trooper holding a rifle, glowing eyes."""
    cv = Canvas(40, 62)
    skin = (104, 150, 74)
    armor = (120, 110, 70)
    dark = (54, 58, 66)
    # legs
    cv.poly([(12, 36), (19, 36), (18, 56), (12, 56)], dark)
    cv.poly([(21, 36), (28, 36), (28, 56), (22, 56)], (62, 66, 76))
    cv.rect(10, 55, 19, 61, (34, 30, 28))
    cv.rect(21, 55, 30, 61, (40, 34, 30))
    # belt and torso
    cv.poly([(10, 16), (30, 16), (31, 34), (9, 34)], armor)
    cv.poly([(13, 18), (27, 18), (26, 28), (14, 28)], (150, 140, 90))
    cv.rect(9, 33, 31, 37, (60, 44, 30))
    cv.rect(18, 33, 22, 37, (200, 180, 80))
    # shoulders and arms
    cv.ellipse(5, 14, 14, 22, (140, 130, 84))
    cv.ellipse(26, 14, 35, 22, (140, 130, 84))
    cv.poly([(6, 20), (11, 20), (14, 30), (10, 32)], skin)
    cv.poly([(29, 20), (34, 20), (32, 30), (27, 30)], skin)
    # rifle across the body pointing at the viewer's left
    cv.rect(2, 27, 30, 31, (46, 48, 54))
    cv.rect(0, 27, 4, 30, (30, 30, 34))
    cv.rect(20, 30, 25, 35, (40, 40, 44))
    if shooting:
        cv.poly([(0, 22), (2, 26), (-1, 29), (2, 32), (-1, 36)], (255, 230, 120), glow=True)
    # head: snout and helmet
    cv.ellipse(13, 2, 27, 17, skin)
    cv.ellipse(15, 9, 25, 17, (130, 170, 100))
    cv.rect(14, 1, 26, 6, (80, 84, 90))
    cv.rect(15, 8, 18, 10, (255, 40, 20), glow=True)
    cv.rect(22, 8, 25, 10, (255, 40, 20), glow=True)
    cv.rect(18, 13, 22, 15, (40, 30, 30))
    return cv.finish(403 + shooting)


def fireball():
    cv = Canvas(22, 22)
    cv.ellipse(0, 2, 22, 22, (200, 70, 20), glow=True)
    cv.ellipse(3, 4, 19, 20, (250, 150, 40), glow=True)
    cv.ellipse(6, 7, 16, 17, (255, 230, 140), glow=True)
    cv.ellipse(8, 9, 14, 15, (255, 255, 230), glow=True)
    cv.poly([(5, 4), (9, 0), (11, 5)], (240, 120, 30), glow=True)
    cv.poly([(12, 4), (16, 0), (17, 6)], (240, 120, 30), glow=True)
    return cv.finish(405, outline=1.0, grain=0.1, light_x=False)


def explosion():
    cv = Canvas(64, 56)
    r = rng(406)
    for i in range(14):
        cx, cy = 12 + r.random() * 40, 10 + r.random() * 34
        rad = 6 + r.random() * 10
        cv.ellipse(int(cx - rad), int(cy - rad), int(cx + rad), int(cy + rad), (210, 80, 20), glow=True)
    for i in range(10):
        cx, cy = 18 + r.random() * 28, 16 + r.random() * 24
        rad = 4 + r.random() * 7
        cv.ellipse(int(cx - rad), int(cy - rad), int(cx + rad), int(cy + rad), (255, 170, 50), glow=True)
    for i in range(6):
        cx, cy = 24 + r.random() * 16, 22 + r.random() * 12
        rad = 3 + r.random() * 5
        cv.ellipse(int(cx - rad), int(cy - rad), int(cx + rad), int(cy + rad), (255, 245, 190), glow=True)
    return cv.finish(407, outline=1.0, grain=0.25, light_x=False)


def medkit():
    cv = Canvas(22, 16)
    cv.rect(0, 2, 22, 16, (214, 214, 206))
    cv.rect(8, 0, 14, 3, (120, 120, 120))
    cv.rect(9, 5, 13, 15, (200, 24, 20))
    cv.rect(6, 8, 16, 12, (200, 24, 20))
    return cv.finish(408)


def techlamp():
    cv = Canvas(16, 70)
    _cyl(cv, 4, 16, 12, 70, (90, 96, 110))
    _cyl(cv, 2, 62, 14, 70, (70, 74, 86))
    _cyl(cv, 2, 10, 14, 16, (70, 74, 86))
    cv.ellipse(2, 0, 14, 12, (140, 210, 255), glow=True)
    cv.ellipse(5, 2, 11, 8, (235, 250, 255), glow=True)
    return cv.finish(409)


def car_rear():
    cv = Canvas(70, 46)
    body = (140, 34, 30)
    cv.poly([(14, 4), (56, 4), (64, 20), (6, 20)], (110, 28, 26))
    cv.poly([(18, 7), (52, 7), (58, 19), (12, 19)], (40, 50, 64))
    cv.poly([(20, 8), (30, 8), (24, 18), (15, 18)], (80, 96, 120))
    cv.rect(2, 20, 68, 38, body)
    cv.rect(2, 20, 68, 22, (170, 50, 44))
    cv.rect(4, 24, 16, 29, (255, 40, 30), glow=True)
    cv.rect(54, 24, 66, 29, (255, 40, 30), glow=True)
    cv.rect(26, 26, 44, 32, (210, 210, 190))
    cv.rect(0, 34, 70, 39, (50, 50, 54))
    cv.rect(4, 38, 16, 46, (20, 20, 22))
    cv.rect(54, 38, 66, 46, (20, 20, 22))
    return cv.finish(410)


def cone():
    cv = Canvas(14, 20)
    cv.poly([(5, 0), (8, 0), (12, 17), (1, 17)], (240, 110, 20))
    cv.poly([(3, 8), (10, 8), (11, 11), (2, 11)], (240, 240, 230))
    cv.rect(0, 17, 14, 20, (40, 40, 40))
    return cv.finish(411)


def dead_tree():
    cv = Canvas(60, 110)
    c = (46, 38, 34)
    cv.poly([(27, 110), (33, 110), (32, 40), (29, 40)], c)
    cv.poly([(29, 60), (31, 56), (10, 30), (8, 32)], c)
    cv.poly([(31, 50), (33, 54), (52, 26), (50, 24)], c)
    cv.poly([(29, 42), (32, 40), (26, 8), (24, 9)], c)
    cv.poly([(16, 38), (18, 37), (6, 14), (4, 15)], c)
    cv.poly([(45, 33), (47, 34), (57, 12), (55, 11)], c)
    cv.poly([(27, 22), (28, 20), (38, 4), (37, 3)], c)
    return cv.finish(412, outline=0.8)


def make_sprites():
    return {
        "LAMP": lamppost(),
        "BARREL": barrel(),
        "TROOPER": enemy(False),
        "TROOPERFIRE": enemy(True),
        "FIREBALL": fireball(),
        "BOOM": explosion(),
        "MEDKIT": medkit(),
        "TECHLAMP": techlamp(),
        "CAR": car_rear(),
        "CONE": cone(),
        "TREE": dead_tree(),
    }
