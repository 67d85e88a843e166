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
SUMS = "SHA256SUMS"


def entry(name):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: no Unix permissions to carry
    return info


def checksums(files):
    """SHA256SUMS for (name, bytes) pairs, in their order."""
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\r\n"
                   for name, data in files).encode("ascii")


def make_zip(out, files):
    """out: the files, by their names, and their SHA256SUMS; written whole or not at all."""
    named = [(Path(f).name, Path(f).read_bytes()) for f in files]
    partial = Path(str(out) + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in [*named, (SUMS, checksums(named))]:
            archive.writestr(entry(name), data, compresslevel=9)
    partial.replace(out)


def make_release_zip(out, manifest, exe):
    """out: the files that the release's manifest lists, with exe in place of the one it names."""
    built = Path(manifest["exe"])
    make_zip(out, [exe if Path(f) == built else f for f in manifest["files"]])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    make_zip(sys.argv[1], sys.argv[2:])
