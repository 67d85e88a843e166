#!/usr/bin/python3
"""Makes the release zip: the files that MANIFEST lists, its exe signed where the environment
names a certificate (signing.py), and their SHA256SUMS (make-zip.py).

    make-release.py MANIFEST ZIP STATE

It runs at every build of the release target: it reads the signing variables (the password once)
and checks the certificate every time, and packs the zip again only where the variables, the
files or these scripts have changed since STATE was written. Whatever fails says why and leaves
no zip.
"""

import hashlib
import json
import runpy
import shutil
import sys
import tempfile
from pathlib import Path

import authenticode
import signing

HERE = Path(__file__).resolve().parent
make_release_zip = runpy.run_path(str(HERE / "make-zip.py"))["make_release_zip"]


def digest(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def state_of(manifest, settings):
    """What the zip is made from, in nothing secret."""
    sources = sorted(HERE.glob("*.py"))
    return {"manifest": manifest, "signing": settings,
            "inputs": {str(p): digest(p) for p in [*manifest["files"], *sources]}}


def up_to_date(zip_path, state_path, state):
    try:
        written = json.loads(state_path.read_text())
    except (OSError, ValueError):
        return False
    return written.get("state") == state and zip_path.exists() \
        and written.get("zip_sha256") == digest(zip_path)


def make_release(manifest, zip_path, state_path):
    release = signing.signing_from_environment()
    state = state_of(manifest, release.settings() if release else {})
    if up_to_date(zip_path, state_path, state):
        return
    remove(zip_path, state_path)
    exe = Path(manifest["exe"])
    with tempfile.TemporaryDirectory(prefix=".release-", dir=zip_path.parent) as work:
        packed = Path(work) / exe.name
        if release:
            signing.sign(release, exe, packed, manifest["osslsigncode"], manifest["description"])
            url = release.timestamp_url
            print(f"Signed {exe.name} as {authenticode.subject(release.certificate.leaf)}, "
                  + (f"timestamped by {url}" if url else "without a timestamp"))
        else:
            shutil.copyfile(exe, packed)
        make_release_zip(zip_path, manifest, packed)
    state_path.write_text(json.dumps({"state": state, "zip_sha256": digest(zip_path)}, indent=2)
                          + "\n")


def remove(*paths):
    for path in paths:
        path.unlink(missing_ok=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    manifest_path, zip_path, state_path = map(Path, sys.argv[1:])
    try:
        make_release(json.loads(manifest_path.read_text()), zip_path, state_path)
    except signing.SigningError as error:
        remove(zip_path, state_path)
        sys.exit(str(error))


if __name__ == "__main__":
    main()
