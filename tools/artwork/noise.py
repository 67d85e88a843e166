"""Seeded, tileable noise for the procedural textures.

Only IEEE arithmetic (add, multiply, divide, floor) is used on arrays, so the
results are the same bytes on every x86-64 machine whatever SIMD paths numpy
picks at run time.
"""

import numpy as np


def rng(seed):
    """The generator's one kind of random source: PCG64 with a fixed seed."""
    return np.random.default_rng(seed)


def _smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(r, h, w, gy, gx):
    """Smoothly interpolated random lattice of gy x gx points, tiling over h x w. 0..1."""
    g = r.random((gy, gx))
    ys = (np.arange(h) + 0.5) * (gy / h)
    xs = (np.arange(w) + 0.5) * (gx / w)
    y0 = np.floor(ys).astype(np.int64)
    x0 = np.floor(xs).astype(np.int64)
    fy = _smooth(ys - y0)[:, None]
    fx = _smooth(xs - x0)[None, :]
    y1 = (y0 + 1) % gy
    x1 = (x0 + 1) % gx
    y0 %= gy
    x0 %= gx
    a = g[y0][:, x0]
    b = g[y0][:, x1]
    c = g[y1][:, x0]
    d = g[y1][:, x1]
    top = a + (b - a) * fx
    bot = c + (d - c) * fx
    return top + (bot - top) * fy


def fbm(r, h, w, gy, gx, octaves=4, gain=0.5):
    """Fractal sum of value noise octaves, normalised to 0..1, tiling."""
    total = np.zeros((h, w))
    amp = 1.0
    norm = 0.0
    for o in range(octaves):
        sy = min(gy << o, h)
        sx = min(gx << o, w)
        total += amp * value_noise(r, h, w, sy, sx)
        norm += amp
        amp *= gain
    return total / norm


def speckle(r, h, w, density):
    """Boolean array with about density of its pixels set."""
    return r.random((h, w)) < density
