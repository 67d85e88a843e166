#!/usr/bin/python3
"""Packs files into a zip for players, with a SHA256SUMS file, the same bytes every time.

    make-zip.py OUT.zip FILE...
"""

import hashlib
import sys
import zipfile
from pathlib import Path

# No dates, owners or order from the machine that builds it: 1980-01-01, the zip format's first day.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def entry(name):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: no Unix permissions to carry
    return info


def main(out, files):
    files = [Path(f) for f in files]
    sums = "".join(f"{hashlib.sha256(f.read_bytes()).hexdigest()}  {f.name}\r\n" for f in files)
    partial = Path(str(out) + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        for f in files:
            archive.writestr(entry(f.name), f.read_bytes(), compresslevel=9)
        archive.writestr(entry("SHA256SUMS"), sums.encode("ascii"), compresslevel=9)
    partial.replace(out)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
