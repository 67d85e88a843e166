"""The addresses that GNU ld's map gives the symbols of an image, which the exe itself, stripped,
no longer names."""

import re
from pathlib import Path

# "                0x00413040                __stack_chk_guard": a symbol and its address, as
# linked; lines that assign ("__image_base__ = 0x400000") are the script's, not symbols.
SYMBOL = re.compile(r"^\s+0x([0-9a-f]+)\s+([^=\s][^=]*?)\s*$")
MEMORY_MAP = "Linker script and memory map"


def symbols(map_path):
    """{name: address} of every symbol placed in the image; the sections that the linker
    discarded, listed first with no address, are left out."""
    text = Path(map_path).read_text(errors="replace")
    start = text.find(MEMORY_MAP)
    if start < 0:
        raise ValueError(f"{map_path} is not a map of GNU ld")
    found = {}
    for line in text[start:].splitlines():
        m = SYMBOL.match(line)
        if m:
            found.setdefault(m.group(2), int(m.group(1), 16))
    return found
