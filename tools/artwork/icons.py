"""The icons' drawings: geometry in unit coordinates, rasterised per size.

Each icon is a stack of shapes, each filled with one colour of the standard 16-colour
Windows palette.  The 4-bit images, up to 32 px, take, for every pixel, the colour that
covers most of an 8 x 8 grid of samples inside it (ties go to the shape drawn later), which
keeps edges hard and thin strokes whole; the 32-bit images average the samples instead, for
smooth edges at the larger sizes.  The shapes are placed symmetrically about the
centre line so that the small images are too.
"""

import math

import numpy as np

import icowriter

# The standard VGA / Windows 16-colour palette, in its usual order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARKRED, NAVY, SILVER, GREY, RED, YELLOW, BLUE, WHITE = 0, 1, 4, 7, 8, 9, 11, 12, 15


# ---- shapes: predicates over sample coordinates X, Y (unit square, y down)


def disc(X, Y, cx, cy, r):
    return (X - cx) ** 2 + (Y - cy) ** 2 <= r * r


def capsule(X, Y, ax, ay, bx, by, hw):
    vx, vy = bx - ax, by - ay
    t = np.clip(((X - ax) * vx + (Y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0)
    dx, dy = X - (ax + t * vx), Y - (ay + t * vy)
    return dx * dx + dy * dy <= hw * hw


def arc(X, Y, cx, cy, r0, r1, gap_from_deg, gap_to_deg):
    """Ring between radii r0 and r1 less the sector from one angle to the other (y down,
    angles clockwise from +x), the sector being under 180 degrees."""
    dx, dy = X - cx, Y - cy
    d2 = dx * dx + dy * dy
    ring = (d2 >= r0 * r0) & (d2 <= r1 * r1)
    ax, ay = math.cos(math.radians(gap_from_deg)), math.sin(math.radians(gap_from_deg))
    bx, by = math.cos(math.radians(gap_to_deg)), math.sin(math.radians(gap_to_deg))
    in_gap = (ax * dy - ay * dx >= 0) & (dx * by - dy * bx >= 0)
    return ring & ~in_gap


def trefoil(X, Y, cx, cy, r_hub, r_in, r_out):
    """The three-bladed sign: a hub and three 60-degree blades, one pointing down."""
    dx, dy = X - cx, Y - cy
    r = np.sqrt(dx * dx + dy * dy)
    m = r <= r_hub
    cos30 = math.cos(math.radians(30))
    for a in (90.0, 210.0, 330.0):
        ux, uy = math.cos(math.radians(a)), math.sin(math.radians(a))
        m |= (r >= r_in) & (r <= r_out) & (dx * ux + dy * uy >= r * cos30)
    return m


def shield_shape(X, Y, inset=0.0):
    """A heater shield: flat top, straight sides, curving to a point at the bottom."""
    top, shoulder, tip, hw = 0.08 + inset, 0.46, 0.95 - inset * 1.9, 0.40 - inset
    t = np.clip((Y - shoulder) / (tip - shoulder), 0.0, 1.0)
    half = np.where(Y <= shoulder, hw, hw * (1.0 - t * t))
    return (Y >= top) & (Y <= tip) & (np.abs(X - 0.5) <= half)


# ---- the icons: lists of (predicate, colour), bottom first


def app_layers(size):
    # at the smallest sizes the gaps between hub and blades are widened to stay visible
    gap = 0.10 if size <= 16 else 0.075
    return [
        (lambda X, Y: np.ones_like(X, bool), BLACK),
        (lambda X, Y: trefoil(X, Y, 0.5, 0.5, 0.105, 0.105 + gap, 0.48), YELLOW),
    ]


def wheelchair_layers(size):
    def figure(X, Y):
        m = disc(X, Y, 0.475, 0.15, 0.09)
        m |= capsule(X, Y, 0.445, 0.335, 0.46, 0.56, 0.058)
        m |= capsule(X, Y, 0.45, 0.40, 0.64, 0.40, 0.042)
        m |= capsule(X, Y, 0.46, 0.56, 0.68, 0.56, 0.055)
        m |= capsule(X, Y, 0.68, 0.56, 0.77, 0.78, 0.047)
        m |= capsule(X, Y, 0.77, 0.79, 0.87, 0.79, 0.042)
        m |= arc(X, Y, 0.43, 0.65, 0.175, 0.245, -78.0, -8.0)
        return m

    return [
        (lambda X, Y: np.ones_like(X, bool), BLUE),
        (lambda X, Y: np.ones_like(X, bool) & ~((np.abs(X - 0.5) <= 0.47) & (np.abs(Y - 0.5) <= 0.47)), NAVY),
        (figure, WHITE),
    ]


def hazard_layers(size):
    return [
        (lambda X, Y: np.ones_like(X, bool), BLUE),
        (lambda X, Y: disc(X, Y, 0.5, 0.5, 0.47), BLACK),
        (lambda X, Y: trefoil(X, Y, 0.5, 0.5, 0.10, 0.175, 0.41), YELLOW),
    ]


def shield_layers(size):
    def cross(X, Y):
        cx, cy = 0.5, 0.44
        return (((np.abs(X - cx) <= 0.075) & (np.abs(Y - cy) <= 0.25)) |
                ((np.abs(Y - cy) <= 0.075) & (np.abs(X - cx) <= 0.22)))

    return [
        (lambda X, Y: np.ones_like(X, bool), BLACK),
        (lambda X, Y: shield_shape(X, Y), GREY),
        (lambda X, Y: shield_shape(X, Y, 0.03), SILVER),
        (lambda X, Y: shield_shape(X, Y, 0.075), DARKRED),
        (lambda X, Y: shield_shape(X, Y, 0.075) & (X <= 0.5 + 0.25 * (0.5 - Y) + 0.12), RED),
        (cross, WHITE),
    ]


# By the name of the icon file each one draws.
ICONS = {
    "app": app_layers,
    "command1": wheelchair_layers,
    "command2": hazard_layers,
    "command3": shield_layers,
}

# The display scalings Windows offers, 100 % to 300 %, as DPIs: at each, every picture is drawn
# from a frame made for its size, never stretched from another.
SCALING_DPIS = (96, 120, 144, 168, 192, 216, 240, 288)


def at_dpi(pixels, dpi):
    """Pixels at 96 DPI at dpi, rounded as MulDiv rounds (exact at every step above)."""
    return (pixels * dpi + 48) // 96


# A button's picture: 32 px at 96 DPI, scaled with the DPI.
PICTURE_FRAMES = tuple(sorted({at_dpi(32, dpi) for dpi in SCALING_DPIS}))
# The application icon's: the window's small icon (caption) and large one (Alt+Tab, taskbar) at
# each DPI, as Windows sizes them (SM_CXSMICON, 16 px scaled and rounded down to even, and
# SM_CXICON, 32 px scaled), and Explorer's largest view of the exe.
APP_FRAMES = tuple(sorted({at_dpi(16, dpi) & ~1 for dpi in SCALING_DPIS} |
                          {at_dpi(32, dpi) for dpi in SCALING_DPIS} | {256}))
# The largest frame with 16 colours; the larger ones are 32-bit PNG images.
LARGEST_4_BIT = 32


def _samples(size, ss):
    off = (np.arange(ss) + 0.5) / ss
    c = (np.arange(size)[:, None] + off[None, :]).reshape(-1) / size
    return np.meshgrid(c, c)  # X, Y of shape (size*ss, size*ss)


def _layer_indices(layers, size, ss):
    X, Y = _samples(size, ss)
    idx = np.zeros(X.shape, np.int64)
    order = np.zeros(X.shape, np.int64)
    for z, (pred, colour) in enumerate(layers):
        m = pred(X, Y)
        idx[m] = colour
        order[m] = z
    return idx, order


def raster4(layers, size, ss=8):
    """Palette indices: the colour covering most samples of each pixel."""
    idx, order = _layer_indices(layers, size, ss)
    blocks = idx.reshape(size, ss, size, ss).transpose(0, 2, 1, 3).reshape(size, size, ss * ss)
    zb = order.reshape(size, ss, size, ss).transpose(0, 2, 1, 3).reshape(size, size, ss * ss)
    best = np.zeros((size, size), np.int64)
    best_score = np.full((size, size), -1, np.int64)
    for c in range(16):
        hit = blocks == c
        count = hit.sum(axis=2)
        z = np.where(hit, zb, -1).max(axis=2)
        score = count * 1000 + z  # more samples first, then the later layer
        better = (count > 0) & (score > best_score)
        best = np.where(better, c, best)
        best_score = np.where(better, score, best_score)
    return best


def raster32(layers, size, ss=8):
    """RGBA with smooth edges: the mean colour of each pixel's samples, fully opaque."""
    idx, _ = _layer_indices(layers, size, ss)
    pal = np.array(VGA, np.int64)
    rgb = pal[idx]
    # integer mean, rounded half up: exact on every machine
    tot = rgb.reshape(size, ss, size, ss, 3).sum(axis=(1, 3))
    n = ss * ss
    rgb8 = ((tot * 2 + n) // (2 * n)).astype(np.uint8)
    alpha = np.full((size, size, 1), 255, np.uint8)
    return np.concatenate([rgb8, alpha], axis=2)


def build_ico(name, frames):
    """The .ico file of the named drawing, with a frame of each size."""
    layers_for = ICONS[name]
    images = []
    for s in sorted(frames):
        if s <= LARGEST_4_BIT:
            images.append((s, s, 4, 16, icowriter.bmp4(raster4(layers_for(s), s), VGA)))
        else:
            # Fewer samples for Explorer's 256 px frame: 8 x 8 would be four million.
            ss = 8 if s < 256 else 4
            images.append((s, s, 32, 0, icowriter.png32(raster32(layers_for(s), s, ss))))
    return icowriter.ico(images)
