"""Makes the README's pictures: the window under Wine, and the explode effect as an animated GIF.

The animation's rectangles come from the launcher's own frame code (the effect-frames tool of the
native build), drawn as the effect draws them: filled in the background colour with a black outline.
"""

import json
import subprocess
from pathlib import Path

from PIL import Image, ImageDraw

REPO = Path(__file__).resolve().parents[1]
DOCS = REPO / "docs"
FRAMES_TOOL = REPO / "build" / "native" / "tools" / "effect-frames" / "effect_frames"
SCREEN = REPO / "build" / "run" / "screen.png"
WINDOW = REPO / "build" / "run" / "gromel.png"
EVERY = 10  # of the 500 frames, every tenth


def main():
    subprocess.run(["bash", str(REPO / "tools" / "run.sh")], check=True, env={"PATH": "/usr/bin:/bin"})
    subprocess.run(["cmake", "--build", "--preset", "native", "--target", "effect_frames"],
                   cwd=REPO, check=True)
    screen = Image.open(SCREEN).convert("RGB")
    window = Image.open(WINDOW).convert("RGB")
    r = json.loads((REPO / "build" / "run" / "window.json").read_text())["windowRect"]
    rect = (r["left"], r["top"], r["right"], r["bottom"])
    out = subprocess.run([str(FRAMES_TOOL), "explode", *map(str, rect), "500"], check=True,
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
    small[0].save(DOCS / "explode.gif", save_all=True, append_images=small[1:], duration=durations,
                  loop=0, optimize=True)
    window.save(DOCS / "gromel.png", optimize=True)
    print(f"wrote {DOCS / 'gromel.png'} and {DOCS / 'explode.gif'} ({len(frames)} frames)")


if __name__ == "__main__":
    main()
