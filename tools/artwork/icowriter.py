"""Writes Windows .ico files: 4-bit BMP images (with the standard palette) and PNG images.

PIL's own ICO writer does not do 4-bit images, so the containers are packed here with
struct, following the ICONDIR / ICONDIRENTRY / BITMAPINFOHEADER layout.
"""

import io
import struct

import numpy as np
from PIL import Image


def bmp4(indices, palette):
    """A 4-bit icon image: BITMAPINFOHEADER, 16 RGBQUADs, XOR bitmap, AND mask (all zero)."""
    h, w = indices.shape
    xor_row = ((w * 4 + 31) // 32) * 4
    and_row = ((w + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 4, 0, (xor_row + and_row) * h, 0, 0, 0, 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        line = indices[y]
        if w % 2:
            line = np.append(line, 0)
        packed = bytes(int(line[i]) << 4 | int(line[i + 1]) for i in range(0, len(line), 2))
        rows.append(packed.ljust(xor_row, b"\0"))
    mask = bytes(and_row * h)  # fully opaque
    return header + pal + b"".join(rows) + mask


def png32(rgba):
    buf = io.BytesIO()
    Image.fromarray(rgba, "RGBA").save(buf, "PNG", optimize=True)
    return buf.getvalue()


def ico(images):
    """images: list of (width, height, bitcount, colour count, data)."""
    out = [struct.pack("<HHH", 0, 1, len(images))]
    offset = 6 + 16 * len(images)
    for (w, h, bits, colours, data) in images:
        out.append(struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bits, len(data), offset))
        offset += len(data)
    out += [img[4] for img in images]
    return b"".join(out)
