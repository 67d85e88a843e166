#!/usr/bin/python3
"""Checks a release zip against a build of the same sources: the zip's checksums hold, and its
gromel.exe, with its signature taken away, is byte for byte the gromel.exe that the build made.

    tools/check-release.py [--build build/mingw-i686] gromel-VERSION-win32.zip
"""

import argparse
import hashlib
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

import pefile

import programs

SOURCE = Path(__file__).resolve().parent.parent
SECURITY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]


def damaged_files(archive):
    """The files whose line in SHA256SUMS is missing or does not match them, and the lines that
    name no file."""
    names = set(archive.namelist()) - {"SHA256SUMS"}
    if "SHA256SUMS" not in archive.namelist():
        return sorted(names) or ["SHA256SUMS"]
    listed = {}
    for line in archive.read("SHA256SUMS").decode("ascii", errors="replace").splitlines():
        digest, _, name = line.partition("  ")
        listed[name] = digest
    return sorted(name for name in names | set(listed)
                  if name not in names or name not in listed
                  or hashlib.sha256(archive.read(name)).hexdigest() != listed[name])


def is_signed(exe_bytes):
    try:
        table = pefile.PE(data=exe_bytes, fast_load=True).OPTIONAL_HEADER.DATA_DIRECTORY[SECURITY]
    except pefile.PEFormatError:
        return False  # no program at all, so not the one the sources build either
    return table.Size > 0


def unsigned(exe_bytes):
    """The exe as it was before osslsigncode signed it."""
    osslsigncode = shutil.which("osslsigncode")
    if not osslsigncode:
        sys.exit("osslsigncode is not installed (tools/setup.sh installs it)")
    with tempfile.TemporaryDirectory() as work:
        signed, plain = Path(work) / "signed.exe", Path(work) / "unsigned.exe"
        signed.write_bytes(exe_bytes)
        done = subprocess.run([osslsigncode, "remove-signature", "-in", str(signed),
                               "-out", str(plain)], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"osslsigncode could not take the signature away:\n{done.stdout}{done.stderr}")
        return plain.read_bytes()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=SOURCE / "build/mingw-i686",
                        help="the cross build of the sources (default: build/mingw-i686)")
    parser.add_argument("zip", type=Path)
    args = parser.parse_args()
    built = programs.load(args.build)["gromel"]
    if not built.exists():
        sys.exit(f"{built} is missing: build it first (cmake --build --preset mingw-i686)")

    try:
        with zipfile.ZipFile(args.zip) as archive:
            damaged = damaged_files(archive)
            if damaged:
                sys.exit(f"{args.zip} is damaged: SHA256SUMS does not match {', '.join(damaged)}")
            if "gromel.exe" not in archive.namelist():
                sys.exit(f"{args.zip} holds no gromel.exe")
            exe = archive.read("gromel.exe")
    except (OSError, zipfile.BadZipFile) as error:
        sys.exit(f"{args.zip} cannot be read as a zip: {error}")
    signed = is_signed(exe)
    if signed:
        exe = unsigned(exe)
    what = "with its signature taken away, " if signed else "(unsigned) "
    if exe != built.read_bytes():
        sys.exit(f"DIFFERENT: gromel.exe in {args.zip} {what}is not the gromel.exe of these "
                 f"sources ({built})")
    print(f"SAME: gromel.exe in {args.zip} {what}is byte for byte the gromel.exe of these "
          f"sources ({built})")


if __name__ == "__main__":
    main()
