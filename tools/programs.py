"""The programs of a build, as CMake lists them in the build folder's programs.json."""

import json
from pathlib import Path


def load(build_dir):
    """{name: Path} for every program that the build lists."""
    listing = Path(build_dir) / "programs.json"
    if not listing.exists():
        raise SystemExit(f"{listing} is missing: configure and build that folder first")
    return {name: Path(path) for name, path in json.loads(listing.read_text()).items()}
