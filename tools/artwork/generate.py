#!/usr/bin/python3
"""Generates the launcher's artwork: resources/background.jpg and the icons.

    tools/artwork/generate.py [--out DIR]

Everything is drawn here: the level is rendered by a small ray caster with procedural
textures, the lettering comes from the generator's own pixel font, the icons from
geometry.  The output is deterministic: two runs write the same bytes.  The icons are the ones
that resources/launcher.rc names, each drawn by icons.py's drawing of its file's name.

Modules: noise (seeded noise), textures (walls, flats, sky), sprites (things),
raycaster (the renderer), level (the gromel map and its views), hud (weapon and status
bar), shots (the screenshots), font and lettering (text), composition (the picture and
its JPEG), icons (icon geometry) and icowriter (the .ico container). It needs numpy, PIL and
libjpeg-turbo's jpegtran, which tools/setup.sh installs.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # leave no caches in the source tree

import composition  # noqa: E402
import icons  # noqa: E402
import level  # noqa: E402
from sprites import make_sprites  # noqa: E402
from textures import TextureSet  # noqa: E402

RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
RESOURCE_SCRIPT = os.path.join(RESOURCES, "launcher.rc")
# IDI_APP         ICON    "app.ico"
ICON_LINE = re.compile(r'^(\w+)\s+ICON\s+"([^"]+)"', re.MULTILINE)
# The one that the shell shows for the exe and the window shows for itself; the others are the
# buttons' pictures.
APP_ICON_ID = "IDI_APP"


def icons_to_make(script=RESOURCE_SCRIPT):
    """(file name, drawing, frames) of each icon the resource script names, in its order."""
    with open(script, encoding="utf-8") as f:
        named = ICON_LINE.findall(f.read())
    made = []
    for resource_id, filename in named:
        drawing = os.path.splitext(filename)[0]
        if drawing not in icons.ICONS:
            sys.exit(f"{script} names {filename}, which tools/artwork/icons.py has no drawing "
                     f"named {drawing!r} for")
        frames = icons.APP_FRAMES if resource_id == APP_ICON_ID else icons.PICTURE_FRAMES
        made.append((filename, drawing, frames))
    return made


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    ap.add_argument("--out", default=RESOURCES, help="output folder (default: the repo's resources/)")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    icon_files = icons_to_make()

    ts = TextureSet()
    sprites = make_sprites()
    lv = level.build(ts)
    pic = composition.compose(lv, ts, sprites)
    _write(os.path.join(args.out, "background.jpg"), composition.encode_jpeg(pic))
    for filename, drawing, frames in icon_files:
        _write(os.path.join(args.out, filename), icons.build_ico(drawing, frames))
    return 0


if __name__ == "__main__":
    sys.exit(main())
