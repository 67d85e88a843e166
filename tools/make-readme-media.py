"""Makes the README's pictures: the window under Wine, and the explode effect as an animated GIF.

The animation's rectangles come from the launcher's own frame code (the effect-frames tool of the
native build), drawn as the effect draws them: filled in the background colour with a black outline.
"""

import json
import subprocess
from pathlib import Path

from PIL import Image, ImageDraw

import programs
from readme_media import pixels_digest

REPO = Path(__file__).resolve().parents[1]
DOCS = REPO / "docs"
# The folders of the two presets, as CMakePresets.json names them.
CROSS_BUILD = REPO / "build" / "mingw-i686"
NATIVE_BUILD = REPO / "build" / "native"
EVERY = 10  # of the 500 frames, every tenth


def main():
    subprocess.run(["bash", str(REPO / "tools" / "run.sh")], check=True, env={"PATH": "/usr/bin:/bin"})
    subprocess.run(["cmake", "--preset", "native"], cwd=REPO, check=True)
    subprocess.run(["cmake", "--build", "--preset", "native", "--target", "effect_frames"],
                   cwd=REPO, check=True)
    run = CROSS_BUILD / "run"
    screen = Image.open(run / "screen.png").convert("RGB")
    window = Image.open(run / "gromel.png").convert("RGB")
    r = json.loads((run / "window.json").read_text())["windowRect"]
    rect = (r["left"], r["top"], r["right"], r["bottom"])
    frames_tool = programs.load(NATIVE_BUILD)["effect_frames"]
    out = subprocess.run([str(frames_tool), "explode", *map(str, rect), "500"], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    frames = [tuple(map(int, line.split())) for line in out if line]

    desktop = Image.new("RGB", screen.size, screen.getpixel((2, 2)))
    margin = 16
    box = (rect[0] - margin, rect[1] - margin, rect[2] + margin, rect[3] + margin)
    images = []
    canvas = desktop.copy()
    draw = ImageDraw.Draw(canvas)
    for i, (l, t, r, b) in enumerate(frames, start=1):
        # Right and bottom are exclusive, as in GDI's Rectangle.
        draw.rectangle((l, t, r - 1, b - 1), fill=(0, 0, 0), outline=(0, 0, 0))
        if i % EVERY == 0:
            images.append(canvas.crop(box))
    shown = canvas.copy()
    shown.paste(window, rect[:2])
    images.append(shown.crop(box))
    DOCS.mkdir(exist_ok=True)
    small = [im.resize((im.width // 2, im.height // 2), Image.LANCZOS) for im in images]
    durations = [20] * (len(small) - 1) + [2500]
    # The end-to-end test that holds the pictures to the window finds the screenshot by this.
    made_from = f"ends on docs/gromel.png, pixels sha256 {pixels_digest(window)}"
    small[0].save(DOCS / "explode.gif", save_all=True, append_images=small[1:], duration=durations,
                  loop=0, optimize=True, comment=made_from.encode("ascii"))
    window.save(DOCS / "gromel.png", optimize=True)
    print(f"wrote {DOCS / 'gromel.png'} and {DOCS / 'explode.gif'} ({len(frames)} frames)")


if __name__ == "__main__":
    main()
