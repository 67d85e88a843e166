"""What the player sees over the 3D view: the weapon in hand and the status bar.

The weapons are vector drawings (polygons with linear shading) rendered at four
times the screen resolution and reduced by plain block averaging; the status bar
is drawn in screen pixels with the generator's pixel font.
"""

import math

import numpy as np
from PIL import Image, ImageDraw

import font
from noise import fbm, rng
from textures import panels

SS = 4  # supersampling of the weapon drawings


class Painter:
    """Supersampled layer: shapes with linear colour ramps, reduced to an RGBA layer."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rgb = np.zeros((h * SS, w * SS, 3))
        self.a = np.zeros((h * SS, w * SS))
        self.g = np.zeros((h * SS, w * SS))
        ys = (np.arange(h * SS) + 0.5) / SS
        xs = (np.arange(w * SS) + 0.5) / SS
        self.Y = ys[:, None]
        self.X = xs[None, :]

    def _mask(self, pts):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        x0 = max(0, int(math.floor(min(xs))) - 1)
        y0 = max(0, int(math.floor(min(ys))) - 1)
        x1 = min(self.w, int(math.ceil(max(xs))) + 1)
        y1 = min(self.h, int(math.ceil(max(ys))) + 1)
        if x0 >= x1 or y0 >= y1:
            return None
        im = Image.new("L", ((x1 - x0) * SS, (y1 - y0) * SS), 0)
        ImageDraw.Draw(im).polygon([((x - x0) * SS, (y - y0) * SS) for x, y in pts], fill=255)
        return (slice(y0 * SS, y1 * SS), slice(x0 * SS, x1 * SS)), np.asarray(im) > 0

    def shape(self, pts, c0, c1=None, p0=None, p1=None, glow=False, noise=None):
        got = self._mask(pts)
        if got is None:
            return
        sl, m = got
        c0 = np.array(c0, np.float64)
        if c1 is None:
            fill = np.broadcast_to(c0, m.shape + (3,))
        else:
            c1 = np.array(c1, np.float64)
            (ax, ay), (bx, by) = p0, p1
            vx, vy = bx - ax, by - ay
            t = ((self.X[:, sl[1]] - ax) * vx + (self.Y[sl[0]] - ay) * vy) / (vx * vx + vy * vy)
            t = np.clip(t, 0, 1)
            fill = c0 + (c1 - c0) * t[..., None]
        if noise is not None:
            fill = fill * noise[sl][..., None]
        self.rgb[sl][m] = np.broadcast_to(fill, m.shape + (3,))[m]
        self.a[sl][m] = 1.0
        self.g[sl][m] = 1.0 if glow else 0.0

    def ellipse(self, cx, cy, rx, ry, c0, c1=None, p0=None, p1=None, glow=False, n=40, noise=None):
        pts = [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n))
               for i in range(n)]
        self.shape(pts, c0, c1, p0, p1, glow, noise)

    def rect(self, x0, y0, x1, y1, c0, c1=None, vertical=True, glow=False, noise=None):
        p0, p1 = ((x0, y0), (x0, y1)) if vertical else ((x0, y0), (x1, y0))
        self.shape([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c0, c1, p0, p1, glow, noise)

    def reduce(self):
        """Block-average to screen pixels: rgb (premultiplied), alpha, glow weight."""
        h, w = self.h, self.w

        def red(a):
            s = a.shape
            return a.reshape(h, SS, w, SS, *s[2:]).mean(axis=(1, 3))

        return red(self.rgb * self.a[..., None]), red(self.a), red(self.g * self.a)


def composite(frame, layer, light=1.0):
    prgb, a, g = layer
    lit = prgb * (g + (a - g) * light)[..., None] / np.maximum(a, 1e-9)[..., None]
    return frame * (1 - a[..., None]) + lit


# ----------------------------------------------------------------------------------------
# Weapons, drawn for a 320 x vh view


def _skin(p, pts, light_side=(0, 0), dark_side=(0, 1)):
    p.shape(pts, (214, 156, 112), (120, 76, 52), light_side, dark_side)


def shotgun(w, vh, flash=False, seed=501):
    p = Painter(w, vh)
    n = 0.9 + 0.2 * fbm(rng(seed), vh * SS, w * SS, 8, 8, 3)
    cx = w * 0.57
    # magazine tube under the barrel, then the barrel, tapering towards the front sight
    p.shape([(cx + 2, vh - 80), (cx + 12, vh - 80), (cx + 36, vh), (cx + 8, vh)],
            (120, 122, 134), (28, 28, 34), (cx + 6, 0), (cx + 34, 0), noise=n)
    p.shape([(cx - 8, vh - 90), (cx + 6, vh - 90), (cx + 18, vh), (cx - 26, vh)],
            (168, 174, 188), (38, 40, 46), (cx - 20, 0), (cx + 16, 0), noise=n)
    p.shape([(cx - 6, vh - 90), (cx - 2, vh - 90), (cx - 10, vh), (cx - 19, vh)], (214, 220, 232))
    p.ellipse(cx - 1, vh - 90, 7, 2.5, (20, 20, 24))
    p.rect(cx - 2, vh - 95, cx + 2, vh - 89, (236, 236, 214))
    # pump, ribbed
    p.shape([(cx - 14, vh - 54), (cx + 22, vh - 54), (cx + 36, vh - 16), (cx - 26, vh - 16)],
            (166, 104, 54), (74, 42, 20), (cx - 26, 0), (cx + 36, 0), noise=n)
    for i in range(6):
        y = vh - 50 + i * 6
        k = i / 6.0
        p.shape([(cx - 15 - k * 10, y), (cx + 23 + k * 12, y), (cx + 23 + k * 12, y + 1.6),
                 (cx - 15 - k * 10, y + 1.6)], (60, 34, 16))
    # receiver
    p.shape([(cx - 30, vh - 16), (cx + 40, vh - 16), (cx + 52, vh), (cx - 40, vh)],
            (96, 98, 106), (28, 28, 32), (cx, vh - 16), (cx, vh), noise=n)
    # gloved hand holding the pump from the left
    g0, g1 = (104, 82, 60), (36, 28, 20)
    p.shape([(cx - 58, vh), (cx - 40, vh - 34), (cx - 22, vh - 46), (cx - 12, vh - 40), (cx - 18, vh - 6), (cx - 26, vh)],
            g0, g1, (cx - 40, vh - 46), (cx - 16, vh))
    for i in range(4):
        y = vh - 44 + i * 8
        p.ellipse(cx - 12 + i * 1.8, y + 4, 8.5, 3.8, (120, 96, 70), (44, 34, 24), (cx - 18, y), (cx - 4, y + 8))
    p.rect(cx - 52, vh - 8, cx - 24, vh - 4, (60, 50, 40))
    if flash:
        _flash(p, cx - 1, vh - 100, 30)
    return p


def pistol(w, vh, flash=False, seed=502):
    p = Painter(w, vh)
    n = 0.9 + 0.2 * fbm(rng(seed), vh * SS, w * SS, 8, 8, 3)
    cx = w * 0.55
    # frame and slide, seen from behind
    p.shape([(cx - 14, vh - 66), (cx + 14, vh - 66), (cx + 17, vh - 30), (cx - 17, vh - 30)],
            (124, 128, 140), (36, 38, 44), (cx - 17, vh - 66), (cx + 17, vh - 30), noise=n)
    p.shape([(cx - 14, vh - 66), (cx + 14, vh - 66), (cx + 12, vh - 72), (cx - 12, vh - 72)],
            (196, 200, 212), (110, 114, 126), (cx, vh - 72), (cx, vh - 66))
    for i in range(5):
        x = cx - 11 + i * 5
        p.rect(x, vh - 62, x + 1.6, vh - 44, (40, 42, 50))
    p.rect(cx - 11, vh - 77, cx - 5, vh - 71, (60, 62, 70))
    p.rect(cx + 5, vh - 77, cx + 11, vh - 71, (60, 62, 70))
    p.rect(cx - 1, vh - 75, cx + 1, vh - 72, (255, 120, 40), glow=True)
    # the hand: palm and wrist below, thumb along the left, fingers wrapped on the right
    _skin(p, [(cx - 26, vh), (cx - 22, vh - 32), (cx + 18, vh - 36), (cx + 30, vh)], (cx - 10, vh - 36), (cx + 10, vh))
    p.shape([(cx - 30, vh - 26), (cx - 22, vh - 44), (cx - 12, vh - 46), (cx - 10, vh - 38), (cx - 20, vh - 20)],
            (232, 178, 132), (160, 108, 76), (cx - 26, vh - 46), (cx - 14, vh - 22))
    p.ellipse(cx - 16, vh - 43, 4, 3, (240, 200, 170))
    for i in range(3):
        y = vh - 33 + i * 9
        p.ellipse(cx + 17, y, 11, 4.6, (214, 156, 112), (128, 84, 58), (cx + 8, y - 4), (cx + 24, y + 4))
        p.shape([(cx + 8, y + 3.4), (cx + 26, y + 3.4), (cx + 26, y + 4.4), (cx + 8, y + 4.4)], (110, 70, 50))
    if flash:
        _flash(p, cx, vh - 86, 20)
    return p


def cannon(w, vh, flash=False, seed=503):
    """A heavy energy rifle: boxy housing, a shrouded barrel, one glowing cell."""
    p = Painter(w, vh)
    n = 0.9 + 0.2 * fbm(rng(seed), vh * SS, w * SS, 8, 8, 3)
    cx = w * 0.54
    # barrel shroud and muzzle
    p.shape([(cx - 16, vh - 50), (cx + 16, vh - 50), (cx + 9, vh - 88), (cx - 9, vh - 88)],
            (70, 74, 70), (24, 26, 24), (cx - 16, 0), (cx + 16, 0), noise=n)
    p.shape([(cx - 9, vh - 88), (cx + 9, vh - 88), (cx + 10, vh - 84), (cx - 10, vh - 84)], (130, 136, 128))
    p.ellipse(cx, vh - 89, 8, 3, (16, 18, 16))
    p.ellipse(cx, vh - 89, 4, 1.6, (130, 250, 255), glow=True)
    for i in range(3):
        y = vh - 78 + i * 9
        p.shape([(cx - 10 - i * 1.8, y), (cx + 10 + i * 1.8, y), (cx + 10 + i * 1.8, y + 2), (cx - 10 - i * 1.8, y + 2)],
                (20, 22, 20))
    # housing
    p.shape([(cx - 46, vh), (cx - 30, vh - 52), (cx + 30, vh - 52), (cx + 50, vh)],
            (128, 124, 92), (46, 44, 32), (cx - 40, vh - 52), (cx + 46, vh), noise=n)
    p.shape([(cx - 30, vh - 52), (cx + 30, vh - 52), (cx + 24, vh - 58), (cx - 24, vh - 58)],
            (176, 172, 134), (110, 106, 80), (cx, vh - 58), (cx, vh - 52))
    # the energy cell window on top
    p.shape([(cx - 14, vh - 46), (cx + 14, vh - 46), (cx + 17, vh - 30), (cx - 17, vh - 30)], (20, 30, 34))
    p.shape([(cx - 11, vh - 44), (cx + 11, vh - 44), (cx + 13, vh - 32), (cx - 13, vh - 32)],
            (210, 255, 255), (40, 170, 230), (cx, vh - 44), (cx, vh - 32), glow=True)
    # vents down the sides
    for i in range(4):
        y = vh - 24 + i * 6
        p.shape([(cx - 40 + i * 0.5, y), (cx - 26, y), (cx - 26, y + 2), (cx - 41 + i * 0.5, y + 2)], (30, 28, 20))
        p.shape([(cx + 26, y), (cx + 42 - i * 0.5, y), (cx + 43 - i * 0.5, y + 2), (cx + 26, y + 2)], (30, 28, 20))
    # gloved hands on both sides
    g0, g1 = (96, 74, 56), (40, 30, 22)
    p.shape([(cx - 70, vh), (cx - 58, vh - 30), (cx - 40, vh - 36), (cx - 34, vh - 14), (cx - 44, vh)],
            g0, g1, (cx - 60, vh - 36), (cx - 40, vh))
    p.shape([(cx + 44, vh), (cx + 40, vh - 26), (cx + 58, vh - 30), (cx + 74, vh)],
            g0, g1, (cx + 44, vh - 30), (cx + 70, vh))
    if flash:
        _flash(p, cx, vh - 96, 26, (140, 240, 255))
    return p


def _flash(p, cx, cy, r, core=(255, 250, 200)):
    pts = []
    for i in range(16):
        a = 2 * math.pi * i / 16
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * 0.8 * math.sin(a)))
    p.shape(pts, (255, 170, 40), glow=True)
    p.ellipse(cx, cy, r * 0.45, r * 0.38, core, glow=True)


WEAPONS = {"shotgun": shotgun, "pistol": pistol, "cannon": cannon}


# ----------------------------------------------------------------------------------------
# Status bar


def _bevel(img, x0, y0, x1, y1, inset=True):
    hi, lo = (0.55, 1.45) if inset else (1.45, 0.55)
    img[y0, x0:x1] *= hi
    img[y0:y1, x0] *= hi
    img[y1 - 1, x0:x1] *= lo
    img[y0:y1, x1 - 1] *= lo


def _big(img, text, x, y, h, c_top, c_bot):
    """Large smooth numerals with a ramp from c_top to c_bot and a dark drop shadow."""
    m = font.text_mask(text, h, 1.0, spacing=1)
    mh, mw = m.shape
    ramp = np.linspace(0, 1, mh)[:, None, None]
    col = np.array(c_top) + (np.array(c_bot) - np.array(c_top)) * ramp
    for dx, dy, c, k in ((1, 1, np.zeros(3), 0.8), (0, 0, col, 1.0)):
        sub = img[y + dy:y + dy + mh, x + dx:x + dx + mw]
        a = m[:sub.shape[0], :sub.shape[1], None] * k
        cc = c if np.ndim(c) == 1 else c[:sub.shape[0]]
        sub[...] = sub * (1 - a) + cc * a
    return mw


def _face(w, h):
    """The hero's portrait: helmet, visor, jaw."""
    p = Painter(w, h)
    cx = w / 2
    p.ellipse(cx, h * 0.62, w * 0.34, h * 0.36, (212, 154, 110), (110, 70, 48), (cx - 8, 0), (cx + 10, 0))
    p.shape([(cx - w * 0.42, h * 0.52), (cx - w * 0.38, h * 0.12), (cx, h * 0.02), (cx + w * 0.38, h * 0.12),
             (cx + w * 0.42, h * 0.52), (cx + w * 0.3, h * 0.44), (cx - w * 0.3, h * 0.44)],
            (130, 140, 96), (50, 56, 36), (cx - 10, 0), (cx + 10, h * 0.5))
    p.shape([(cx - w * 0.34, h * 0.44), (cx + w * 0.34, h * 0.44), (cx + w * 0.3, h * 0.58), (cx - w * 0.3, h * 0.58)],
            (30, 40, 60), (10, 12, 20), (cx, h * 0.44), (cx, h * 0.58))
    p.shape([(cx - w * 0.26, h * 0.47), (cx - w * 0.05, h * 0.47), (cx - w * 0.1, h * 0.53), (cx - w * 0.28, h * 0.53)],
            (120, 230, 255), glow=True)
    p.rect(cx - w * 0.14, h * 0.8, cx + w * 0.14, h * 0.83, (90, 40, 30))
    return p


def status_bar(w, h, health, armor, ammo, weapon_slot, keys, seed=510):
    r = rng(seed)
    bar = panels(r, h, w, 64, h, (86, 80, 74), var=0.0, rivets=False, seam=0.7, light=1.15)
    bar[0] *= 1.6
    bar[1] *= 1.2
    gold = (255, 224, 120)
    label = (190, 184, 170)

    def box(x0, x1):
        bar[4:h - 3, x0:x1] *= 0.42
        _bevel(bar, x0, 4, x1, h - 3, inset=True)

    # health and armour with numbers and meters
    for x0, name, val, mc in ((4, "HEALTH", health, (220, 40, 30)), (74, "ARMOR", armor, (60, 120, 230))):
        box(x0, x0 + 66)
        font.draw_pixels(bar, name, x0 + 4, 7, np.array(label), shadow=np.zeros(3))
        _big(bar, "%d" % val, x0 + 4, 16, 14, gold, (230, 90, 20))
        mlen = int(20 * min(val, 100) / 100)
        bar[19:29, x0 + 42:x0 + 62] = np.array(mc) * 0.25
        bar[19:29, x0 + 42:x0 + 42 + mlen] = np.array(mc)
        bar[19:29:2, x0 + 42:x0 + 42 + mlen] *= 0.7
    # portrait
    box(144, 176)
    face = _face(30, h - 9)
    bg = np.zeros((h - 9, 30, 3)) + np.array([30, 36, 44])
    bar[5:h - 4, 145:175] = composite(bg, face.reduce())
    # ammo and weapon slots
    box(180, 250)
    font.draw_pixels(bar, "AMMO", 184, 7, np.array(label), shadow=np.zeros(3))
    _big(bar, "%d" % ammo, 184, 16, 14, gold, (230, 90, 20))
    for i in range(6):
        x = 224 + (i % 3) * 8
        y = 8 + (i // 3) * 10
        c = np.array((255, 220, 90)) if i + 1 == weapon_slot else np.array((120, 116, 104))
        font.draw_pixels(bar, str(i + 1), x, y, c)
    for i in range(3):
        x = 224 + i * 8
        bar[28:31, x:x + 6] = np.array((90, 230, 90)) if i < 3 - (weapon_slot % 2) else np.array((50, 60, 50))
    # keys and the inventory slot
    box(254, 316)
    font.draw_pixels(bar, "KEYS", 258, 7, np.array(label), shadow=np.zeros(3))
    for i, kc in enumerate(((60, 110, 255), (250, 210, 40), (230, 40, 30))):
        x = 260 + i * 11
        if keys[i]:
            bar[18:22, x:x + 8] = np.array(kc)
            bar[22:28, x + 2:x + 4] = np.array(kc)
            bar[25:27, x + 4:x + 6] = np.array(kc)
            bar[18, x:x + 8] *= 1.4
        else:
            bar[18:28, x:x + 8] *= 0.7
    bar[16:30, 294:312] = np.array((40, 44, 50))
    _bevel(bar, 294, 16, 312, 30, inset=False)
    bar[19:28, 300:306] = np.array((210, 30, 24))
    bar[21:26, 297:309] = np.array((210, 30, 24))
    return np.clip(bar, 0, 255)
