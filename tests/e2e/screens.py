"""What the display shows of the launcher: settled screenshots, icons and ink."""

import io
import time

from PIL import Image, ImageChops, ImageStat

from peresources import ico_image

DARK = 200  # a pixel whose red, green and blue add up to less is ink on a light face


def client_shot(test, window, timeout=20):
    """The window's client area once its thread has painted and the display shows it unchanging."""
    test.driver("wait-idle")
    o, s = window["clientOrigin"], window["clientSize"]
    box = (o["x"], o["y"], o["x"] + s["width"], o["y"] + s["height"])
    deadline = time.monotonic() + timeout
    previous = None
    while True:
        shot = Image.open(test.session.screenshot(test.logs / f"{test._testMethodName}-screen.png"))
        client = shot.convert("RGB").crop(box)
        # The X server draws after the window has painted; two equal shots show it is done.
        if previous is not None and client.tobytes() == previous.tobytes():
            client.save(test.logs / f"{test._testMethodName}-client.png")
            return client
        if time.monotonic() > deadline:
            test.fail("the window's picture did not settle")
        previous = client
        time.sleep(0.2)


def icon_image(path, size):
    """The icon's size x size image, as the .ico file holds it."""
    return Image.open(io.BytesIO(ico_image(path.read_bytes(), size))).convert("RGB")


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def ink(image):
    """The (left, top, right, bottom) box of the dark pixels, right and bottom included; None
    where there are none."""
    dark = [(x, y) for y in range(image.height) for x in range(image.width)
            if sum(image.getpixel((x, y))) < DARK]
    if not dark:
        return None
    xs, ys = [p[0] for p in dark], [p[1] for p in dark]
    return min(xs), min(ys), max(xs), max(ys)


def find_picture(face, icon, size):
    """(mean difference, x, y) of the best place of the icon in the upper half of a button face."""
    icon = icon if icon.width == size else icon.resize((size, size), Image.NEAREST)
    return min(((mean_difference(face.crop((x, y, x + size, y + size)), icon), x, y)
                for y in range(0, face.height // 2 - size // 2 + 1)
                for x in range(0, face.width - size + 1)), key=lambda t: t[0])


def field_client(field_image, child):
    """A text field's client area, cut from the image of the whole field, its border removed."""
    border = (field_image.width - child["clientWidth"]) // 2
    return field_image.crop((border, border, border + child["clientWidth"],
                             field_image.height - border))


def last_character_shown(field_image, child):
    """Whether the text field draws its last character inside its client area: the character
    starts inside it and leaves ink there."""
    last = child["lastCharX"]
    if not 0 <= last < child["clientWidth"]:
        return False
    client = field_client(field_image, child)
    return ink(client.crop((last, 0, client.width, client.height))) is not None
