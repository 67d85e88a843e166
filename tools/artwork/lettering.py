"""Title lettering: the cyan GROMEL logo and the poster's lines, as RGB + coverage layers."""

import numpy as np
from PIL import Image, ImageFilter

import font


def _blur(a, radius):
    im = Image.fromarray(np.clip(a * 255, 0, 255).astype(np.uint8), "L")
    return np.asarray(im.filter(ImageFilter.GaussianBlur(radius))).astype(np.float64) / 255.0


def _grow(a, size):
    im = Image.fromarray(np.clip(a * 255, 0, 255).astype(np.uint8), "L")
    return np.asarray(im.filter(ImageFilter.MaxFilter(size))).astype(np.float64) / 255.0


def _ramp(h, stops):
    """Vertical colour ramp through (position 0..1, colour) stops, h rows."""
    t = (np.arange(h) + 0.5) / h
    out = np.zeros((h, 3))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        m = (t >= p0) & (t <= p1)
        k = ((t[m] - p0) / max(p1 - p0, 1e-9))[:, None]
        out[m] = np.array(c0) + (np.array(c1) - np.array(c0)) * k
    return out


def title(text, height, width_factor, stops, outline_c, glow_c=None, glow=0.0, pad=6, spacing=2):
    """Lettering with a chrome ramp, bevel light, a dark outline and an optional glow.

    Returns (rgb premultiplied by alpha, alpha), padded by 'pad' pixels all round.
    """
    m = font.bold_mask(text, height, width_factor, spacing=spacing)
    m = np.pad(m, pad)
    h, w = m.shape
    top = np.argmax(m.max(axis=1) > 0.5)
    bot = h - np.argmax(m.max(axis=1)[::-1] > 0.5)
    ramp = np.zeros((h, 3))
    ramp[top:bot] = _ramp(bot - top, stops)
    ramp[:top] = ramp[top]
    ramp[bot:] = ramp[bot - 1]
    fill = np.broadcast_to(ramp[:, None, :], (h, w, 3)).copy()
    # bevel: light where the letter's upper-left edge is, shadow on the lower right
    up = np.zeros_like(m)
    up[1:, 1:] = m[:-1, :-1]
    dn = np.zeros_like(m)
    dn[:-1, :-1] = m[1:, 1:]
    hi = np.clip(m - up, 0, 1)
    lo = np.clip(m - dn, 0, 1)
    fill = fill + (255 - fill) * (hi * 0.7)[..., None]
    fill = fill * (1 - lo * 0.45)[..., None]
    ring = np.clip(_grow(m, 3) - m, 0, 1)
    rgb = fill * m[..., None] + np.array(outline_c) * ring[..., None]
    alpha = np.clip(m + ring, 0, 1)
    if glow_c is not None and glow > 0:
        g = _blur(_grow(m, 3), 3.0) * glow
        rgb = rgb + np.array(glow_c) * (g * (1 - alpha))[..., None]
        alpha = np.clip(alpha + g * (1 - alpha), 0, 1)
    return np.clip(rgb, 0, 255), alpha


def logo(height=36, width_factor=0.52):
    return title("GROMEL", height, width_factor,
                 [(0.0, (230, 255, 255)), (0.46, (40, 230, 255)), (0.5, (0, 84, 128)),
                  (0.62, (0, 170, 220)), (1.0, (0, 110, 160))],
                 outline_c=(0, 20, 40), glow_c=(0, 150, 200), glow=0.6)


def poster_line(text, height, width_factor=0.9):
    return title(text, height, width_factor,
                 [(0.0, (255, 250, 200)), (0.45, (255, 206, 60)), (0.55, (240, 120, 20)),
                  (1.0, (170, 40, 10))],
                 outline_c=(20, 8, 0), glow_c=(200, 60, 0), glow=0.5, pad=5)


def paste(img, layer, x, y):
    rgb, a = layer
    h, w = a.shape
    sub = img[y:y + h, x:x + w]
    aa = a[:sub.shape[0], :sub.shape[1], None]
    sub[...] = sub * (1 - aa) + rgb[:sub.shape[0], :sub.shape[1]]


def tagline(text, color=(120, 200, 220)):
    """A small line in the pixel font under the logo, with a one-pixel dark shadow."""
    m = font.bitmap(text).astype(np.float64)
    h, w = m.shape
    alpha = np.zeros((h + 1, w + 1))
    rgb = np.zeros((h + 1, w + 1, 3))
    alpha[1:, 1:] = m * 0.8  # shadow
    rgb[1:, 1:] = 0.0
    alpha[:h, :w] = np.maximum(alpha[:h, :w], m)
    rgb[:h, :w] = np.where(m[..., None] > 0, np.array(color, np.float64), rgb[:h, :w])
    return rgb * alpha[..., None], alpha
