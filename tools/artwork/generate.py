#!/usr/bin/python3
"""Generates the launcher's artwork: resources/background.jpg and the four icons.

    tools/artwork/generate.py [--out DIR]

Everything is drawn here: the level is rendered by a small ray caster with procedural
textures, the lettering comes from the generator's own pixel font, the icons from
geometry.  The output is deterministic: two runs write the same bytes.

Modules: noise (seeded noise), textures (walls, flats, sky), sprites (things),
raycaster (the renderer), level (the gromel map and its views), hud (weapon and status
bar), shots (the screenshots), font and lettering (text), composition (the picture and
its JPEG), icons (icon geometry) and icowriter (the .ico container). It needs numpy, PIL and
libjpeg-turbo's jpegtran, which tools/setup.sh installs.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # leave no caches in the source tree

import composition  # noqa: E402
import icons  # noqa: E402
import level  # noqa: E402
from sprites import make_sprites  # noqa: E402
from textures import TextureSet  # noqa: E402

DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
ICON_FILES = {"app": "app.ico", "command1": "command1.ico", "command2": "command2.ico",
              "command3": "command3.ico"}


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    ap.add_argument("--out", default=DEFAULT_OUT, help="output folder (default: the repo's resources/)")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)

    ts = TextureSet()
    sprites = make_sprites()
    lv = level.build(ts)
    pic = composition.compose(lv, ts, sprites)
    _write(os.path.join(args.out, "background.jpg"), composition.encode_jpeg(pic))
    for name, filename in ICON_FILES.items():
        _write(os.path.join(args.out, filename), icons.build_ico(name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
