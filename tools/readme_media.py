"""How the README's animation names the screenshot it ends on, for the tool that makes it and the
test that holds it to the window."""

import hashlib


def pixels_digest(image):
    """The SHA-256 of the image's RGB pixels."""
    return hashlib.sha256(image.convert("RGB").tobytes()).hexdigest()
