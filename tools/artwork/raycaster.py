"""A small heightfield ray caster in the manner of the mid-1990s engines.

The level is a grid of cells, each with a floor and a ceiling height (a cell whose
ceiling is not above its floor is solid), textures and a light level.  Rays are cast
for all screen columns at once (numpy): at each cell boundary the renderer draws the
front cell's floor and ceiling spans, then the steps up or down to the next cell,
front to back inside a shrinking per-column clip window, as a sector renderer does.
A second pass turns the per-pixel surface records into texels, lighting by sector
and by distance with the coarse banding of an 8-bit colour map.  Sprites are drawn
last against the depth buffer.

Only IEEE arithmetic and sqrt/floor are used on arrays, so the output is the same on
every machine; trigonometry is done per view with Python's math.
"""

import math

import numpy as np

from textures import FLAT, SKY_H, SKY_HORIZON, SKY_W, WALL_H, WALL_W

CELL = 64.0  # world units per cell
SKY = -1  # ceiling texture id meaning open sky

NONE, WALL, FLOOR, CEIL, SKYPIX = 0, 1, 2, 3, 4


class Level:
    """Cell arrays indexed [y, x]; heights in world units."""

    def __init__(self, w, h, wall):
        self.w, self.h = w, h
        self.floor = np.zeros((h, w))
        self.ceil = np.zeros((h, w))
        self.ftex = np.zeros((h, w), np.int64)
        self.ctex = np.zeros((h, w), np.int64)
        self.wtex = np.full((h, w), wall, np.int64)  # wall texture of the cell's sides
        self.btex = np.full((h, w), wall, np.int64)  # texture below base_h
        self.base_h = np.full((h, w), -1e9)
        self.light = np.ones((h, w))
        self.tint = np.ones((h, w, 3))
        self.sprites = []  # (x, y, z or None, sprite name, scale)

    def region(self, x0, y0, x1, y1, **attrs):
        """Set attributes on cells x0..x1-1, y0..y1-1."""
        sl = (slice(y0, y1), slice(x0, x1))
        for k, v in attrs.items():
            if k == "wall":
                self.wtex[sl] = v
                self.btex[sl] = v
            elif k == "base":
                tex, hgt = v
                self.btex[sl] = tex
                self.base_h[sl] = hgt
            elif k == "tint":
                self.tint[sl] = np.array(v)
            else:
                getattr(self, k)[sl] = v

    def solid(self, x0, y0, x1, y1, wall, top=0.0):
        self.region(x0, y0, x1, y1, floor=top, ceil=top, wall=wall)


class View:
    def __init__(self, x, y, angle_deg, eye=41.0, fov_deg=90.0, horizon=0.5, fog=1400.0,
                 zbob=0.0, extra=()):
        self.x, self.y = x, y
        self.angle = math.radians(angle_deg)
        self.eye = eye
        self.fov = math.radians(fov_deg)
        self.horizon = horizon  # horizon row as a fraction of the view height
        self.fog = fog  # distance over which a sector's light fades
        self.zbob = zbob
        self.extra = list(extra)  # sprites seen in this view only


def render(level, tex, sprites, view, w, h):
    """Returns (rgb float array h x w x 3, depth h x w, camera light)."""
    lv = level
    px, py = view.x, view.y
    cx, cy = int(px), int(py)
    camz = lv.floor[cy, cx] + view.eye + view.zbob
    dirx, diry = math.cos(view.angle), math.sin(view.angle)
    k = math.tan(view.fov / 2)
    planex, planey = -diry * k, dirx * k
    focal = (w / 2) / k
    hy = h * view.horizon

    camx = 2.0 * (np.arange(w) + 0.5) / w - 1.0
    rdx = dirx + planex * camx
    rdy = diry + planey * camx
    with np.errstate(divide="ignore"):
        ddx = np.where(rdx == 0, 1e30, np.abs(1.0 / np.where(rdx == 0, 1, rdx)))
        ddy = np.where(rdy == 0, 1e30, np.abs(1.0 / np.where(rdy == 0, 1, rdy)))
    mx = np.full(w, cx, np.int64)
    my = np.full(w, cy, np.int64)
    stepx = np.where(rdx < 0, -1, 1)
    stepy = np.where(rdy < 0, -1, 1)
    sdx = np.where(rdx < 0, (px - mx) * ddx, (mx + 1.0 - px) * ddx)
    sdy = np.where(rdy < 0, (py - my) * ddy, (my + 1.0 - py) * ddy)

    rows = (np.arange(h) + 0.5)[:, None]
    kind = np.zeros((h, w), np.int8)
    ptex = np.zeros((h, w), np.int64)
    pbtex = np.zeros((h, w), np.int64)
    pbase = np.zeros((h, w))
    pu = np.zeros((h, w), np.int64)
    pdist = np.zeros((h, w))
    phgt = np.zeros((h, w))
    plight = np.zeros((h, w))
    ptint = np.ones((h, w, 3))
    pshade = np.ones((h, w))

    ct = np.zeros(w)
    cb = np.full(w, float(h))
    live = np.ones(w, bool)
    dprev = np.full(w, 1e-3)

    def proj(z, d):
        return hy - (z - camz) * focal / (np.maximum(d, 1e-6) * CELL)

    def put(lo, hi, k_, **vals):
        lo = np.maximum(lo, ct)
        hi = np.minimum(hi, cb)
        m = (rows >= lo[None, :]) & (rows < hi[None, :]) & live[None, :]
        if not m.any():
            return
        kind[m] = k_
        for name, v in vals.items():
            arr = {"tex": ptex, "btex": pbtex, "base": pbase, "u": pu, "dist": pdist,
                   "hgt": phgt, "light": plight, "shade": pshade}[name]
            arr[m] = np.broadcast_to(v[None, :], (h, w))[m]
        return m

    def put_tint(m, t):
        if m is not None:
            ptint[m] = np.broadcast_to(t[None, :, :], (h, w, 3))[m]

    maxsteps = 2 * (lv.w + lv.h)
    for _ in range(maxsteps):
        xside = sdx < sdy
        d = np.where(xside, sdx, sdy)
        f0 = lv.floor[my, mx]
        c0 = lv.ceil[my, mx]
        l0 = lv.light[my, mx]
        t0 = lv.tint[my, mx]
        sky0 = lv.ctex[my, mx] == SKY

        # floor of the cell the ray is in
        below = f0 < camz
        ftop = proj(f0, d)
        m = put(np.where(below, ftop, h), proj(f0, dprev), FLOOR, tex=lv.ftex[my, mx], hgt=f0,
                light=l0)
        put_tint(m, t0)
        cb = np.where(below & live, np.maximum(ct, np.minimum(cb, ftop)), cb)
        # its ceiling, or the sky
        above = c0 > camz
        cbot = proj(c0, d)
        ctop = proj(c0, dprev)
        m = put(ctop, np.where(above, cbot, -1.0), CEIL, tex=lv.ctex[my, mx], hgt=c0, light=l0)
        put_tint(m, t0)
        if m is not None:
            kind[m & sky0[None, :]] = SKYPIX
        ct = np.where(above & live, np.minimum(cb, np.maximum(ct, cbot)), ct)

        # step into the next cell
        mx = np.where(xside, mx + stepx, mx)
        my = np.where(xside, my, my + stepy)
        sdx = np.where(xside, sdx + ddx, sdx)
        sdy = np.where(xside, sdy, sdy + ddy)
        out = (mx < 0) | (my < 0) | (mx >= lv.w) | (my >= lv.h)
        mx = np.clip(mx, 0, lv.w - 1)
        my = np.clip(my, 0, lv.h - 1)
        f1 = np.where(out, f0, lv.floor[my, mx])
        c1 = np.where(out, f0, lv.ceil[my, mx])
        sky1 = lv.ctex[my, mx] == SKY
        solid = c1 <= f1

        # texture column where the ray meets the boundary
        hitx = px + d * rdx
        hity = py + d * rdy
        fr = np.where(xside, hity - np.floor(hity), hitx - np.floor(hitx))
        flip = np.where(xside, rdx < 0, rdy > 0)
        fr = np.where(flip, 1.0 - fr, fr)
        u = np.clip(np.floor(fr * WALL_W).astype(np.int64), 0, WALL_W - 1)
        shade = np.where(xside, 1.0, 0.84)
        wt = lv.wtex[my, mx]
        bt = lv.btex[my, mx]
        bh = lv.base_h[my, mx]
        wall_vals = dict(tex=wt, btex=bt, base=bh, u=u, dist=d * CELL, light=l0, shade=shade)

        # solid cell: one wall from the ceiling to the floor; under an open sky only up to
        # the cell's own top, with the sky above it
        open_top = sky0 & sky1
        top_solid = np.where(open_top, proj(np.maximum(f1, f0), d), proj(c0, d))
        m = put(np.where(solid, top_solid, h), np.where(solid, proj(f0, d), -1.0), WALL, **wall_vals)
        put_tint(m, t0)
        ss = solid & open_top & live
        if ss.any():
            m2 = (rows >= ct[None, :]) & (rows < np.minimum(top_solid, cb)[None, :]) & ss[None, :]
            kind[m2] = SKYPIX
        # lower step
        lower = ~solid & (f1 > f0)
        ltop = proj(f1, d)
        m = put(np.where(lower, ltop, h), np.where(lower, proj(f0, d), -1.0), WALL, **wall_vals)
        put_tint(m, t0)
        cb = np.where(lower & live, np.maximum(ct, np.minimum(cb, ltop)), cb)
        # upper step (not between two skies)
        upper = ~solid & (c1 < c0) & ~(sky0 & sky1)
        ubot = proj(c1, d)
        m = put(np.where(upper, proj(c0, d), h), np.where(upper, ubot, -1.0), WALL, **wall_vals)
        put_tint(m, t0)
        ct = np.where(upper & live, np.minimum(cb, np.maximum(ct, ubot)), ct)

        live &= ~solid & (ct < cb - 0.5)
        dprev = d
        if not live.any():
            break

    # ---- second pass: texels and light
    col_rdx = np.broadcast_to(rdx[None, :], (h, w))
    col_rdy = np.broadcast_to(rdy[None, :], (h, w))
    rgb = np.zeros((h, w, 3))
    glow = np.zeros((h, w), bool)
    depth = np.full((h, w), 1e9)

    m = kind == WALL
    if m.any():
        dist = pdist[m]
        z = camz + (hy - rows.repeat(w, 1)[m]) * dist / focal
        v = np.floor(-z).astype(np.int64) % WALL_H
        t = np.where(z < pbase[m], pbtex[m], ptex[m])
        uu = pu[m]
        rgb[m] = tex.walls[t, v, uu]
        glow[m] = tex.wall_glow[t, v, uu]
        depth[m] = dist
    m = (kind == FLOOR) | (kind == CEIL)
    if m.any():
        r_ = rows.repeat(w, 1)[m]
        hz = phgt[m]
        off = r_ - hy
        dist = (camz - hz) * focal / np.where(np.abs(off) < 1e-6, 1e-6, off)
        wx = px * CELL + col_rdx[m] * dist
        wy = py * CELL + col_rdy[m] * dist
        fu = np.floor(wx).astype(np.int64) % FLAT
        fv = np.floor(wy).astype(np.int64) % FLAT
        t = np.maximum(ptex[m], 0)
        rgb[m] = tex.flats[t, fv, fu]
        glow[m] = tex.flat_glow[t, fv, fu]
        depth[m] = dist
        pdist[m] = dist
    # the sky turns with the view: a full turn is the sky's width
    ang = np.array([view.angle + math.atan(c * k) for c in camx])
    su = np.floor(ang * (SKY_W / (2 * math.pi))).astype(np.int64) % SKY_W
    m = kind == SKYPIX
    if m.any():
        # a tall view above the horizon squeezes the sky so that it still fits
        vs = min(1.0, (SKY_HORIZON - 8) / hy)
        sv = np.clip(np.floor(SKY_HORIZON - (hy - rows[:, 0]) * vs).astype(np.int64), 0, SKY_H - 1)
        sky = tex.sky[sv][:, su]
        rgb[m] = sky[m]
        glow[m] = True

    # light: the sector's level fading with distance, in the coarse steps of a colour map
    lit = plight * np.clip(1.35 - pdist / view.fog, 0.0, 1.0)
    lit = lit * pshade
    lit = np.floor(np.clip(lit, 0.0, 1.0) * 32.0) / 32.0
    lit3 = lit[..., None] * ptint
    rgb = np.where(glow[..., None], rgb, rgb * lit3)
    rgb = np.where((kind == NONE)[..., None], 0.0, rgb)

    # water mirrors the sky, more so towards the horizon
    refl = tex.flat_mirror[np.where(kind == FLOOR, ptex, 0)]
    m = (kind == FLOOR) & (refl > 0)
    if m.any():
        sv = np.clip(np.floor(SKY_HORIZON - (rows[:, 0] - hy)).astype(np.int64), 0, SKY_H - 1)
        sky = tex.sky[sv][:, su]
        below = np.clip((rows - hy) / (h - hy), 0, 1) * np.ones((1, w))
        k_ = refl * (1.0 - 0.7 * below)
        mix = rgb * (1 - k_[..., None]) + sky * k_[..., None]
        rgb[m] = mix[m]

    _draw_sprites(rgb, depth, lv, sprites, view, px, py, camz, dirx, diry, planex, planey, focal, hy, w, h)
    return np.clip(rgb, 0, 255), depth, float(lv.light[cy, cx])


def _draw_sprites(rgb, depth, lv, sprites, view, px, py, camz, dirx, diry, planex, planey, focal, hy, w, h):
    inv = 1.0 / (planex * diry - dirx * planey)
    items = []
    for (sx, sy, sz, name, scale) in lv.sprites + view.extra:
        dx, dy = sx - px, sy - py
        tx = inv * (diry * dx - dirx * dy)
        ty = inv * (-planey * dx + planex * dy)
        if ty < 0.05:
            continue
        items.append((ty, tx, sx, sy, sz, name, scale))
    items.sort(key=lambda it: -it[0])
    for ty, tx, sx, sy, sz, name, scale in items:
        spr = sprites[name]
        img, alpha, glow = spr.rgb, spr.alpha, spr.glow
        sh, sw = alpha.shape
        dist = ty * CELL
        cellx, celly = int(sx), int(sy)
        base = lv.floor[celly, cellx] if sz is None else sz
        # screen x of the centre; the sprite projects at focal/dist pixels per unit
        scx = (w / 2) * (1 + tx / ty)
        ppu = focal / dist * scale
        x0 = scx - sw * ppu / 2
        x1 = scx + sw * ppu / 2
        ybot = hy - (base - camz) * focal / dist
        ytop = ybot - sh * ppu
        ix0, ix1 = max(0, int(math.floor(x0))), min(w, int(math.ceil(x1)))
        iy0, iy1 = max(0, int(math.floor(ytop))), min(h, int(math.ceil(ybot)))
        if ix0 >= ix1 or iy0 >= iy1:
            continue
        xs = np.arange(ix0, ix1) + 0.5
        ys = np.arange(iy0, iy1) + 0.5
        u = np.floor((xs - x0) / ppu).astype(np.int64)
        v = np.floor((ys - ytop) / ppu).astype(np.int64)
        ok_u = (u >= 0) & (u < sw)
        ok_v = (v >= 0) & (v < sh)
        u = np.clip(u, 0, sw - 1)
        v = np.clip(v, 0, sh - 1)
        a = alpha[v][:, u] & ok_u[None, :] & ok_v[:, None]
        a &= depth[iy0:iy1, ix0:ix1] > dist
        if not a.any():
            continue
        texel = img[v][:, u]
        gl = glow[v][:, u]
        light = lv.light[celly, cellx] * min(1.0, max(0.0, 1.35 - dist / view.fog))
        light = math.floor(min(1.0, light) * 32.0) / 32.0
        tint = lv.tint[celly, cellx]
        lit = np.where(gl[..., None], texel, texel * light * tint)
        region = rgb[iy0:iy1, ix0:ix1]
        region[a] = lit[a]
        depth[iy0:iy1, ix0:ix1][a] = dist
