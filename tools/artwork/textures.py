"""Procedural textures of the gromel level: walls, flats (floors and ceilings) and the sky.

Every texture is an RGB float array (0..255) with a boolean 'glow' mask of the
texels that ignore the lighting (lamps, lit windows, screens).  Walls are 64 wide
and 128 tall, flats 64 x 64, all tiling; the sky is 1024 wide for a full turn.
"""

import numpy as np

from noise import fbm, rng, speckle, value_noise

WALL_W, WALL_H = 64, 128
FLAT = 64
SKY_W, SKY_H = 1024, 256
SKY_HORIZON = 224  # sky row that sits on the horizon


def _col(c):
    return np.array(c, dtype=np.float64)


def _fill(h, w, c):
    return np.broadcast_to(_col(c), (h, w, 3)).copy()


def _shade(img, f):
    return img * (f[..., None] if np.ndim(f) == 2 else f)


def _lerp(a, b, t):
    t = t[..., None] if np.ndim(t) == 2 else t
    return a + (b - a) * t


def _wall2(tile):
    """A 64 x 64 tile stacked twice into a wall texture."""
    return np.concatenate([tile, tile], axis=0)


# ----------------------------------------------------------------------------------------
# Building blocks


def bricks(r, h, w, bw, bh, base, mortar_c, var=0.25, mortar=1, dirt=0.3):
    y = np.arange(h)[:, None]
    x = np.arange(w)[None, :]
    row = y // bh
    xo = x + (row % 2) * (bw // 2)
    ncol = w // bw
    col = (xo // bw) % ncol
    table = r.random((h // bh + 1, ncol))
    tint = r.random((h // bh + 1, ncol))
    lum = 1.0 + var * (table[row, col] - 0.5)
    n = fbm(r, h, w, 4, 4, 4)
    img = _fill(h, w, base) * (lum * (0.8 + 0.4 * n))[..., None]
    img[..., 0] *= 1.0 + 0.12 * (tint[row, col] - 0.5)
    yy = y % bh
    xx = xo % bw
    # bevel: light top-left edge, dark bottom-right edge of each brick
    img *= np.where((yy == mortar) | (xx == mortar), 1.18, 1.0)[..., None]
    img *= np.where((yy == bh - 1) | (xx == bw - 1), 0.72, 1.0)[..., None]
    m = (yy < mortar) | (xx < mortar)
    mort = _fill(h, w, mortar_c) * (0.85 + 0.3 * n)[..., None]
    img = np.where(m[..., None], mort, img)
    # grime collecting towards the bottom of the tile
    g = 1.0 - dirt * (np.arange(h) / h)[:, None] * fbm(r, h, w, 2, 4, 3)
    return _shade(img, g)


def panels(r, h, w, pw, ph, base, var=0.08, rivets=True, seam=0.45, light=1.25):
    y = np.arange(h)[:, None]
    x = np.arange(w)[None, :]
    yy = y % ph
    xx = x % pw
    n = fbm(r, h, w, 4, 4, 5)
    cell = r.random((h // ph + 1, w // pw + 1))
    lum = (1.0 + var * (cell[y // ph, x // pw] - 0.5)) * (0.86 + 0.28 * n)
    img = _fill(h, w, base) * lum[..., None]
    f = np.ones((h, w))
    f = np.where((yy == 1) | (xx == 1), light, f)
    f = np.where((yy == ph - 1) | (xx == pw - 1), 0.62, f)
    f = np.where((yy == 0) | (xx == 0), seam, f)
    img = _shade(img, f)
    if rivets:
        for cy in (3, ph - 4):
            for cx in (3, pw - 4):
                rv = ((yy == cy) | (yy == cy + 1)) & ((xx == cx) | (xx == cx + 1))
                hi = (yy == cy) & (xx == cx)
                img = np.where(rv[..., None], img * 0.6, img)
                img = np.where(hi[..., None], np.minimum(img * 2.4 + 40, 255), img)
    # scratches
    s = speckle(r, h, w, 0.02)
    img = np.where(s[..., None], img * 1.15, img)
    return img


def stripes(h, w, c1, c2, period=16, slope=1):
    y = np.arange(h)[:, None]
    x = np.arange(w)[None, :]
    m = ((x + slope * y) // (period // 2)) % 2 == 0
    return np.where(m[..., None], _col(c1), _col(c2)) * np.ones((h, w, 1))


def rect(img, x0, y0, x1, y1, c):
    img[y0:y1, x0:x1] = c


def frame(img, x0, y0, x1, y1, hi, lo):
    img[y0, x0:x1] = hi
    img[y0:y1, x0] = hi
    img[y1 - 1, x0:x1] = lo
    img[y0:y1, x1 - 1] = lo


# ----------------------------------------------------------------------------------------
# Walls


def wall_brick(seed, base=(138, 62, 44), mortar=(92, 84, 76)):
    r = rng(seed)
    return _wall2(bricks(r, 64, 64, 16, 8, base, mortar)), None


def window(img, glow, r, x0, y0, ww, wh, lit, frame_c=(150, 146, 136), warm=True):
    """A window with a frame and either dark reflecting glass or a lit room behind."""
    img[y0:y0 + wh, x0:x0 + ww] = _col(frame_c) * 0.55
    frame(img, x0, y0, x0 + ww, y0 + wh, _col(frame_c) * 1.1, _col(frame_c) * 0.6)
    gx0, gy0, gx1, gy1 = x0 + 2, y0 + 2, x0 + ww - 2, y0 + wh - 2
    gh, gw = gy1 - gy0, gx1 - gx0
    yy = np.arange(gh)[:, None]
    xx = np.arange(gw)[None, :]
    if lit:
        n = value_noise(r, gh, gw, 3, 2)
        c = _col((255, 214, 120) if warm else (190, 235, 255))
        glass = c * (0.78 + 0.22 * n)[..., None] * (1.0 - 0.25 * (yy / gh))[..., None]
        # a blind half drawn
        blind = yy < int(gh * (0.2 + 0.4 * r.random()))
        glass = np.where((blind & (yy % 3 == 0))[..., None], glass * 0.7, glass)
        glow[gy0:gy1, gx0:gx1] = True
    else:
        refl = ((xx - yy * 0.8) % 17) < 4
        sky = _lerp(_col((60, 70, 110)), _col((24, 28, 44)), yy / gh)
        glass = np.where(refl[..., None], sky + 38, sky)
    img[gy0:gy1, gx0:gx1] = glass
    # mullions
    img[gy0:gy1, x0 + ww // 2] = _col(frame_c) * 0.8
    img[y0 + wh // 2, gx0:gx1] = _col(frame_c) * 0.8
    # sill
    img[y0 + wh:y0 + wh + 2, x0 - 1:x0 + ww + 1] = _col((170, 166, 158))
    img[y0 + wh + 1, x0 - 1:x0 + ww + 1] = _col((80, 78, 74))


def wall_facade(seed, kind="brick", lit=0.35, warm=True):
    r = rng(seed)
    if kind == "brick":
        img = _wall2(bricks(r, 64, 64, 16, 8, (126, 58, 42), (88, 80, 72)))
        fc = (158, 152, 140)
    elif kind == "yellow":
        img = _wall2(bricks(r, 64, 64, 16, 8, (168, 138, 84), (96, 90, 80), var=0.15))
        fc = (96, 74, 52)
    else:
        img = wall_concrete_tile(r, (128, 126, 120))
        fc = (70, 76, 84)
    glow = np.zeros((WALL_H, WALL_W), bool)
    for storey in range(2):
        y0 = storey * 64 + 12
        window(img, glow, r, 16, y0, 32, 38, r.random() < lit, fc, warm)
    return img, glow


def wall_concrete_tile(r, base):
    n = fbm(r, WALL_H, WALL_W, 4, 2, 5)
    img = _fill(WALL_H, WALL_W, base) * (0.78 + 0.4 * n)[..., None]
    x = np.arange(WALL_W)[None, :]
    y = np.arange(WALL_H)[:, None]
    # formwork seams and tie holes
    seam = ((y % 32) == 0) | ((x % 64) == 0)
    img = np.where(seam[..., None], img * 0.6, img)
    holes = ((y % 32 == 16) | (y % 32 == 17)) & ((x % 32 == 8) | (x % 32 == 9))
    img = np.where(holes[..., None], img * 0.45, img)
    # rain streaks
    streak = value_noise(r, 1, WALL_W, 1, 16)[0] > 0.62
    fall = fbm(r, WALL_H, WALL_W, 2, 1, 2)
    img = np.where((streak[None, :] & (fall > 0.45))[..., None], img * 0.8, img)
    return img


def wall_concrete(seed, base=(128, 124, 116)):
    r = rng(seed)
    return wall_concrete_tile(r, base), None


def wall_shop(seed, sign=(200, 40, 30)):
    """Ground-floor shop front: a dark display window, a door and a sign band (glowing)."""
    r = rng(seed)
    img = wall_concrete_tile(r, (98, 94, 90))
    glow = np.zeros((WALL_H, WALL_W), bool)
    # the texture's lower 64 rows are the ground floor (z 0..64)
    base = 64
    window(img, glow, r, 4, base + 10, 56, 44, r.random() < 0.5, (60, 60, 64), True)
    # sign band above
    y0 = base + 2
    band = _fill(6, 64, sign)
    band[:, ::7] *= 1.35
    img[y0:y0 + 6] = band
    glow[y0:y0 + 6] = True
    return img, glow


def wall_stone(seed, base=(104, 104, 96)):
    """Big blocks of wet stone for the embankment, moss towards the bottom."""
    r = rng(seed)
    h, w = WALL_H, WALL_W
    img = np.zeros((h, w, 3))
    n = fbm(r, h, w, 8, 4, 5)
    y = 0
    while y < h:
        bh = 16 if (y // 16) % 2 == 0 else 16
        off = int(r.integers(0, 32))
        widths = []
        tot = 0
        while tot < w:
            bw = int(r.choice([16, 24, 32]))
            bw = min(bw, w - tot)
            widths.append(bw)
            tot += bw
        x = 0
        for bw in widths:
            lum = 0.8 + 0.35 * r.random()
            tint = _col(base) * lum + r.random() * 10
            for xx in range(x, x + bw):
                xw = (xx + off) % w
                img[y:y + bh, xw] = tint
                if xx == x:
                    img[y:y + bh, xw] *= 0.5
                elif xx == x + 1:
                    img[y:y + bh, xw] *= 1.2
            x += bw
        img[y] *= 0.5
        img[y + 1] *= 1.15
        img[y + bh - 1] *= 0.75
        y += bh
    img *= (0.75 + 0.4 * n)[..., None]
    moss = (np.arange(h) / h)[:, None] * fbm(r, h, w, 4, 4, 3)
    img = _lerp(img, _col((52, 74, 40)) * (0.6 + 0.6 * n)[..., None], np.clip(moss * 1.6 - 0.5, 0, 0.8))
    return img, None


def wall_metal(seed, base=(92, 100, 112)):
    r = rng(seed)
    return _wall2(panels(r, 64, 64, 32, 32, base)), None


def wall_tech(seed, screen=(40, 200, 90)):
    """Metal wall with a computer console: a glowing screen, text lines, lamps."""
    r = rng(seed)
    img = panels(r, WALL_H, WALL_W, 32, 32, (86, 92, 104))
    glow = np.zeros((WALL_H, WALL_W), bool)
    # console housing
    rect(img, 6, 34, 58, 94, _col((52, 56, 64)))
    frame(img, 6, 34, 58, 94, _col((140, 146, 160)), _col((28, 30, 36)))
    # screen
    sx0, sy0, sx1, sy1 = 10, 38, 54, 66
    sh, sw = sy1 - sy0, sx1 - sx0
    yy = np.arange(sh)[:, None]
    xx = np.arange(sw)[None, :]
    scr = _col(screen) * 0.25 * np.ones((sh, sw, 1))
    lines = (yy % 4 == 1) & (xx >= 2)
    ln = r.random(sh // 4 + 1)
    ends = (2 + ln * (sw - 6)).astype(int)
    lines &= xx < ends[yy[:, 0] // 4][:, None]
    words = value_noise(r, 1, sw, 1, 11)[0] > 0.35
    scr = np.where((lines & words[None, :])[..., None], _col(screen) * 1.1, scr)
    scr = np.where((yy % 2 == 0)[..., None], scr * 0.8, scr)
    img[sy0:sy1, sx0:sx1] = np.minimum(scr, 255)
    glow[sy0:sy1, sx0:sx1] = True
    # buttons
    cols = [(230, 40, 30), (40, 220, 60), (240, 200, 40), (60, 140, 255)]
    for i in range(6):
        for j in range(2):
            c = cols[int(r.integers(0, 4))]
            bx, by = 11 + i * 7, 72 + j * 8
            on = r.random() < 0.7
            rect(img, bx, by, bx + 4, by + 4, _col(c) if on else _col(c) * 0.3)
            if on:
                glow[by:by + 4, bx:bx + 4] = True
    # vent grille
    for y in range(100, 120, 3):
        img[y, 12:52] *= 0.45
    return img, glow


def wall_pipes(seed):
    """Dark wall full of rusty vertical pipes and one horizontal duct."""
    r = rng(seed)
    h, w = WALL_H, WALL_W
    n = fbm(r, h, w, 8, 4, 5)
    img = _fill(h, w, (44, 42, 40)) * (0.7 + 0.5 * n)[..., None]
    x = np.arange(w)[None, :] + 0.5
    for cx, rad, c in ((8, 6, (108, 84, 62)), (24, 4, (90, 96, 100)), (37, 7, (120, 92, 64)),
                       (53, 5, (84, 90, 96))):
        d = (x - cx) / rad
        inside = np.abs(d) < 1.0
        shade = np.sqrt(np.clip(1.0 - d * d, 0, 1)) * (1.0 - 0.35 * d)
        rust = fbm(r, h, w, 16, 2, 3)
        pc = _lerp(_col(c), _col((120, 60, 30)), np.clip(rust * 1.5 - 0.6, 0, 1))
        pipe = pc * (0.25 + 0.95 * shade)[..., None] * np.ones((h, 1, 1))
        img = np.where(np.broadcast_to(inside, (h, w))[..., None], pipe, img)
        # flanges
        for fy in (20, 84):
            band = (np.arange(h)[:, None] >= fy) & (np.arange(h)[:, None] < fy + 3)
            fl = np.abs(x - cx) < rad + 1.5
            img = np.where((band & fl)[..., None], _col((70, 70, 72)) * 1.3, img)
    # horizontal duct
    y = np.arange(h)[:, None] + 0.5
    d = (y - 52) / 9.0
    duct = np.abs(d) < 1
    sh = np.sqrt(np.clip(1 - d * d, 0, 1)) * (1.0 - 0.4 * d)
    dc = _col((100, 104, 108)) * (0.25 + 0.9 * sh)[..., None] * (0.9 + 0.2 * n)[..., None]
    dc = np.where(((np.arange(w) % 32) < 2)[None, :, None], dc * 0.55, dc)
    img = np.where(np.broadcast_to(duct, (h, w))[..., None], dc, img)
    return img, None


def wall_lightstrip(seed):
    """Dark panels with a caged amber lamp at head height."""
    r = rng(seed)
    img = panels(r, WALL_H, WALL_W, 32, 32, (64, 66, 72))
    glow = np.zeros((WALL_H, WALL_W), bool)
    rect(img, 20, 62, 44, 74, _col((30, 30, 32)))
    y = np.arange(12)[:, None]
    x = np.arange(20)[None, :]
    lamp = _col((255, 196, 90)) * (1.0 - 0.35 * np.abs(y - 5.5) / 6)[..., None] * np.ones((1, 20, 1))
    cage = (x % 5 == 0) | (y == 0) | (y == 11)
    lamp = np.where(cage[..., None], _col((50, 44, 36)), lamp)
    img[62:74, 22:42] = lamp
    glow[62:74, 22:42] = ~cage
    return img, glow


def wall_redlight(seed):
    """The red room's wall: dark metal with glowing red warning lamps."""
    r = rng(seed)
    img = panels(r, WALL_H, WALL_W, 32, 64, (84, 62, 60), rivets=False)
    glow = np.zeros((WALL_H, WALL_W), bool)
    y = np.arange(WALL_H)[:, None] + 0.5
    x = np.arange(WALL_W)[None, :] + 0.5
    d = np.sqrt((x - 32) ** 2 + (y - 44) ** 2)
    lamp = d < 7
    img = np.where(lamp[..., None], _col((255, 60, 40)) * (1.2 - d / 14)[..., None], img)
    ring = (d >= 7) & (d < 9)
    img = np.where(ring[..., None], _col((40, 30, 30)), img)
    glow |= lamp
    img[96:104] = stripes(8, 64, (200, 160, 30), (30, 26, 20), 16)
    return np.minimum(img, 255), glow


def wall_door(seed):
    r = rng(seed)
    img = panels(r, WALL_H, WALL_W, 64, 128, (112, 114, 118), rivets=False, seam=0.6)
    # frame of hazard stripes, a vertical seam and a warning lamp
    st = stripes(WALL_H, WALL_W, (214, 170, 30), (36, 32, 26), 12)
    edge = np.zeros((WALL_H, WALL_W), bool)
    edge[:, :5] = edge[:, -5:] = True
    edge[:6] = True
    img = np.where(edge[..., None], st, img)
    img[6:, 31:33] *= 0.35
    for y in range(16, 128, 16):
        img[y, 6:58] *= 0.7
        img[y + 1, 6:58] *= 1.2
    glow = np.zeros((WALL_H, WALL_W), bool)
    rect(img, 26, 12, 38, 18, _col((60, 220, 80)))
    glow[12:18, 26:38] = True
    return img, glow


def wall_hazard(seed):
    r = rng(seed)
    n = fbm(r, WALL_H, WALL_W, 4, 4, 4)
    img = stripes(WALL_H, WALL_W, (220, 176, 36), (30, 28, 24), 16) * (0.8 + 0.3 * n)[..., None]
    return img, None


def wall_crate(seed, base=(150, 104, 58)):
    r = rng(seed)
    s = 64
    y = np.arange(s)[:, None]
    x = np.arange(s)[None, :]
    n = fbm(r, s, s, 2, 8, 4)
    grain = value_noise(r, s, s, 32, 3)
    img = _fill(s, s, base) * (0.8 + 0.25 * n + 0.15 * grain)[..., None]
    img = np.where(((y % 11) == 0)[..., None], img * 0.6, img)
    border = (x < 6) | (x >= s - 6) | (y < 6) | (y >= s - 6)
    diag = (np.abs(x - y) < 4) & ~border
    dark = _fill(s, s, base) * 0.72 * (0.85 + 0.3 * n)[..., None]
    img = np.where((border | diag)[..., None], dark, img)
    edge = (x == 0) | (y == 0) | (x == s - 1) | (y == s - 1)
    img = np.where(edge[..., None], img * 0.4, img)
    hi = (x == 6) | (y == 6)
    img = np.where((hi & ~border)[..., None], img * 1.25, img)
    for cx, cy in ((2, 2), (60, 2), (2, 60), (60, 60)):
        img[cy:cy + 2, cx:cx + 2] = _col((170, 170, 176))
    return _wall2(img), None


def wall_beam(seed):
    """Steel support: an I-beam face with bolts."""
    r = rng(seed)
    h, w = WALL_H, WALL_W
    n = fbm(r, h, w, 8, 2, 4)
    x = np.arange(w)[None, :] + 0.5
    d = (x - 32) / 32
    sh = 0.55 + 0.5 * (1 - d * d)
    img = _fill(h, w, (96, 98, 104)) * (sh * (0.85 + 0.3 * n))[..., None]
    img[:, 14:16] *= 0.5
    img[:, 48:50] *= 0.5
    img[:, 16:18] *= 1.3
    for y in range(8, 128, 32):
        for cx in (7, 56):
            img[y:y + 3, cx:cx + 3] = _col((160, 160, 160))
            img[y + 2, cx:cx + 3] = _col((50, 50, 50))
    return img, None


def wall_sidewalk_edge(seed):
    r = rng(seed)
    n = fbm(r, WALL_H, WALL_W, 2, 8, 4)
    img = _fill(WALL_H, WALL_W, (150, 148, 140)) * (0.75 + 0.35 * n)[..., None]
    img[::8] *= 0.7
    return img, None


# ----------------------------------------------------------------------------------------
# Flats


def flat_asphalt(seed, line=None):
    r = rng(seed)
    n = fbm(r, FLAT, FLAT, 4, 4, 5)
    img = _fill(FLAT, FLAT, (66, 66, 68)) * (0.78 + 0.4 * n)[..., None]
    s = speckle(r, FLAT, FLAT, 0.12)
    img = np.where(s[..., None], img * (0.7 + 0.7 * r.random((FLAT, FLAT)))[..., None], img)
    if line is not None:
        y = np.arange(FLAT)[:, None]
        x = np.arange(FLAT)[None, :]
        m = (np.abs(x - 31.5) < 2.5) & ((y % 64) < 36)
        worn = fbm(r, FLAT, FLAT, 8, 8, 2) > 0.3
        img = np.where((m & worn)[..., None], _col(line) * (0.8 + 0.3 * n)[..., None], img)
    return img, None


def flat_slabs(seed, base=(148, 146, 138), size=32):
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 4, 4, 5)
    cell = r.random((FLAT // size, FLAT // size))
    lum = 0.9 + 0.2 * cell[y // size, x // size]
    img = _fill(FLAT, FLAT, base) * (lum * (0.8 + 0.3 * n))[..., None]
    seam = (y % size == 0) | (x % size == 0)
    img = np.where(seam[..., None], img * 0.55, img)
    img = np.where(((y % size == 1) | (x % size == 1))[..., None], img * 1.12, img)
    return img, None


def flat_tiles(seed, a=(150, 140, 120), b=(110, 104, 92)):
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 4, 4, 5)
    chk = ((x // 16 + y // 16) % 2 == 0)
    img = np.where(chk[..., None], _col(a), _col(b)) * (0.82 + 0.3 * n)[..., None]
    g = (x % 16 == 0) | (y % 16 == 0)
    img = np.where(g[..., None], img * 0.5, img)
    return img, None


def flat_tread(seed, base=(104, 108, 112)):
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 4, 4, 4)
    img = _fill(FLAT, FLAT, base) * (0.75 + 0.35 * n)[..., None]
    ys, xs = y % 8, x % 8
    bump1 = ((xs - ys) == 0) & (ys < 4) & (ys > 0)
    bump2 = ((xs + ys) == 8) & (ys >= 4) & (ys < 7)
    img = np.where((bump1 | bump2)[..., None], img * 1.45, img)
    seam = (y % 64 == 0) | (x % 64 == 0)
    img = np.where(seam[..., None], img * 0.5, img)
    return img, None


def flat_grate(seed):
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 4, 4, 4)
    bars = (x % 8 < 3) | (y % 16 < 2)
    img = np.where(bars[..., None], _col((96, 92, 86)), _col((18, 16, 14))) * (0.8 + 0.4 * n)[..., None]
    img = np.where(((x % 8) == 0)[..., None] & bars[..., None], img * 1.3, img)
    return img, None


def flat_ceiling(seed, light=False, base=(104, 104, 104)):
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 4, 4, 4)
    img = _fill(FLAT, FLAT, base) * (0.85 + 0.25 * n)[..., None]
    g = (x % 32 == 0) | (y % 32 == 0)
    img = np.where(g[..., None], img * 0.55, img)
    holes = speckle(r, FLAT, FLAT, 0.03)
    img = np.where(holes[..., None], img * 0.88, img)
    glow = None
    if light:
        m = (x >= 14) & (x < 50) & (y >= 8) & (y < 56)
        lamp = _fill(FLAT, FLAT, (236, 240, 255))
        lamp = np.where(((x - 14) % 9 == 0)[..., None], lamp * 0.8, lamp)
        img = np.where(m[..., None], lamp, img)
        rim = ((x == 13) | (x == 50)) & (y >= 7) & (y < 57) | ((y == 7) | (y == 56)) & (x >= 13) & (x < 51)
        img = np.where(rim[..., None], _col((60, 60, 64)), img)
        glow = m
    return img, glow


def flat_water(seed, base=(30, 70, 92)):
    r = rng(seed)
    n1 = fbm(r, FLAT, FLAT, 2, 4, 3)
    n2 = fbm(r, FLAT, FLAT, 4, 2, 3)
    w = n1 * 0.6 + n2 * 0.4
    img = _fill(FLAT, FLAT, base) * (0.8 + 0.4 * w)[..., None]
    crest = np.abs(w - 0.55) < 0.03
    img = np.where(crest[..., None], img * 1.35, img)
    return img, None


def flat_slime(seed):
    r = rng(seed)
    n = fbm(r, FLAT, FLAT, 4, 4, 4)
    img = _lerp(_col((30, 110, 20)), _col((150, 240, 60)), n)
    bub = np.abs(n - 0.6) < 0.02
    img = np.where(bub[..., None], _col((220, 255, 150)), img)
    return img, np.ones((FLAT, FLAT), bool)


def flat_concrete(seed, base=(118, 116, 110)):
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 2, 2, 6)
    img = _fill(FLAT, FLAT, base) * (0.75 + 0.4 * n)[..., None]
    stain = fbm(r, FLAT, FLAT, 2, 2, 3)
    img = np.where((stain > 0.62)[..., None], img * 0.78, img)
    img = np.where(((y == 0) | (x == 0))[..., None], img * 0.6, img)
    return img, None


def flat_gravel(seed):
    r = rng(seed)
    n = r.random((FLAT, FLAT))
    img = _fill(FLAT, FLAT, (88, 84, 80)) * (0.6 + 0.6 * n)[..., None]
    return img, None


def flat_skylight(seed):
    """Glass roof panes in a steel frame, bright with the evening sky."""
    r = rng(seed)
    y = np.arange(FLAT)[:, None]
    x = np.arange(FLAT)[None, :]
    n = fbm(r, FLAT, FLAT, 2, 2, 3)
    img = _lerp(_col((200, 170, 190)), _col((150, 150, 200)), n)
    img = np.where((((x + y) % 23) < 3)[..., None], img * 1.12, img)
    bars = (x % 16 < 2) | (y % 32 < 2)
    img = np.where(bars[..., None], _col((46, 48, 54)), img)
    return np.minimum(img, 255), ~bars


def flat_crate_top(seed):
    img, _ = wall_crate(seed)
    return img[:64], None


# ----------------------------------------------------------------------------------------
# Sky


def make_sky(seed):
    """Dusk over the city: deep blue above, orange at the horizon, torn clouds, far hills."""
    r = rng(seed)
    h, w = SKY_H, SKY_W
    t = (np.arange(h) / SKY_HORIZON)[:, None] * np.ones((1, w))
    top = _col((16, 18, 48))
    mid = _col((92, 48, 96))
    low = _col((236, 128, 60))
    t2 = np.clip(t, 0, 1)
    grad = np.where((t2 < 0.6)[..., None], _lerp(top, mid, t2 / 0.6),
                    _lerp(mid, low, np.clip((t2 - 0.6) / 0.4, 0, 1)))
    c = fbm(r, h, w, 4, 16, 6)
    streak = fbm(r, h, w, 16, 4, 3)
    cloud = np.clip((c * 0.8 + streak * 0.2 - 0.5) * 3.0, 0, 1)
    # clouds are lit from below near the horizon and dark above
    lit = _lerp(_col((60, 40, 70)), _col((255, 170, 110)), np.clip(t2 * 1.3 - 0.2, 0, 1))
    sky = _lerp(grad, lit, cloud * 0.85)
    # distant hills: a silhouette line above the horizon
    hills = value_noise(r, 1, w, 1, 24)[0] * 0.6 + value_noise(r, 1, w, 1, 96)[0] * 0.4
    top_row = SKY_HORIZON - 6 - (hills * 22)
    rows = np.arange(h)[:, None]
    m = rows > top_row[None, :]
    hill_c = _lerp(_col((50, 30, 56)), _col((26, 16, 32)), np.clip((rows - top_row[None, :]) / 20, 0, 1)
                   * np.ones((1, w)))
    sky = np.where(m[..., None], hill_c, sky)
    return np.clip(sky, 0, 255)


# ----------------------------------------------------------------------------------------


class TextureSet:
    """All textures of the level, stacked for vectorised lookup, addressed by name."""

    def __init__(self):
        self.wall_names, self.flat_names = [], []
        walls, wglow, flats, fglow = [], [], [], []

        def add_wall(name, tex):
            img, glow = tex
            self.wall_names.append(name)
            walls.append(np.clip(img, 0, 255))
            wglow.append(np.zeros((WALL_H, WALL_W), bool) if glow is None else glow)

        def add_flat(name, tex):
            img, glow = tex
            self.flat_names.append(name)
            flats.append(np.clip(img, 0, 255))
            fglow.append(np.zeros((FLAT, FLAT), bool) if glow is None else glow)

        add_wall("BRICK", wall_brick(101))
        add_wall("BRICKDARK", wall_brick(102, (92, 60, 50), (70, 66, 60)))
        add_wall("FACADE1", wall_facade(103, "brick", 0.45))
        add_wall("FACADE2", wall_facade(104, "yellow", 0.3))
        add_wall("FACADE3", wall_facade(105, "concrete", 0.4, warm=False))
        add_wall("FACADE4", wall_facade(106, "brick", 0.15))
        add_wall("SHOP1", wall_shop(107, (210, 40, 30)))
        add_wall("SHOP2", wall_shop(108, (40, 170, 230)))
        add_wall("CONCRETE", wall_concrete(109))
        add_wall("STONE", wall_stone(110))
        add_wall("METAL", wall_metal(111))
        add_wall("METALDARK", wall_metal(112, (60, 66, 76)))
        add_wall("TECH1", wall_tech(113))
        add_wall("TECH2", wall_tech(114, (60, 170, 255)))
        add_wall("PIPES", wall_pipes(115))
        add_wall("LIGHTSTRIP", wall_lightstrip(116))
        add_wall("REDLIGHT", wall_redlight(117))
        add_wall("DOOR", wall_door(118))
        add_wall("HAZARD", wall_hazard(119))
        add_wall("CRATE", wall_crate(120))
        add_wall("CRATE2", wall_crate(121, (120, 92, 60)))
        add_wall("BEAM", wall_beam(122))
        add_wall("CURB", wall_sidewalk_edge(123))

        add_flat("ASPHALT", flat_asphalt(201))
        add_flat("ROADLINE", flat_asphalt(202, (214, 184, 60)))
        add_flat("SLABS", flat_slabs(203))
        add_flat("TILES", flat_tiles(204))
        add_flat("TREAD", flat_tread(205))
        add_flat("GRATE", flat_grate(206))
        add_flat("CEIL", flat_ceiling(207))
        add_flat("CEILLIGHT", flat_ceiling(208, light=True))
        add_flat("WATER", flat_water(209))
        add_flat("SLIME", flat_slime(210))
        add_flat("CONCRETE", flat_concrete(211))
        add_flat("GRAVEL", flat_gravel(212))
        add_flat("CRATETOP", flat_crate_top(120))
        add_flat("METALCEIL", flat_ceiling(213, base=(70, 74, 80)))
        add_flat("PIER", flat_slabs(214, (120, 116, 106), 16))
        add_flat("SKYLIGHT", flat_skylight(215))

        self.flat_mirror = np.zeros(len(flats))
        self.flat_mirror[self.flat_names.index("WATER")] = 0.55
        self.walls = np.stack(walls)
        self.wall_glow = np.stack(wglow)
        self.flats = np.stack(flats)
        self.flat_glow = np.stack(fglow)
        self.sky = make_sky(301)

    def wall(self, name):
        return self.wall_names.index(name)

    def flat(self, name):
        return self.flat_names.index(name)
