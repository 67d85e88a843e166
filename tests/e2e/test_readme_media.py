"""The README's pictures show the window as the launcher shows it now: a change to what it shows
needs them made again, with tools/make-readme-media.py."""

import unittest

from PIL import Image, ImageChops

from e2e import LauncherTest, rect_of, required_path
from readme_media import pixels_digest

DOCS = required_path("GROMEL_DOCS")
MAKE_AGAIN = "make the README's pictures again: /usr/bin/python3 tools/make-readme-media.py"


class ReadmeMediaTest(LauncherTest):
    def test_the_screenshot_is_the_window_as_it_shows_and_the_animation_ends_on_it(self):
        # As tools/run-launcher.py takes it: the whole window, once it has painted and is idle.
        self.start_launcher()
        self.driver("wait-idle")
        shot = Image.open(self.session.screenshot(self.logs / "screen.png")).convert("RGB")
        window = shot.crop(rect_of(self.describe()["windowRect"]))
        readme = Image.open(DOCS / "gromel.png").convert("RGB")
        self.assertEqual(readme.size, window.size, f"docs/gromel.png is another size: {MAKE_AGAIN}")
        differs = ImageChops.difference(readme, window).getbbox()
        if differs:
            window.save(self.logs / "gromel.png")
        self.assertIsNone(differs, f"docs/gromel.png differs from the window in {differs}, "
                                   f"the window is kept in {self.logs}: {MAKE_AGAIN}")

        with Image.open(DOCS / "explode.gif") as animation:
            made_from = animation.info.get("comment", b"").decode("ascii", "replace")
        self.assertIn(pixels_digest(readme), made_from,
                      f"docs/explode.gif does not end on docs/gromel.png: {MAKE_AGAIN}")


if __name__ == "__main__":
    unittest.main()
