#!/usr/bin/python3
"""Makes a signed gromel.exe for the end-to-end test: the release target of a build folder of its
own, signed with a certificate of a throwaway CA, and the exe taken out of the zip.

    make-signed-exe.py SOURCE_DIR ZIP_NAME OUT_EXE
"""

import sys
import tempfile
import zipfile
from pathlib import Path

from release_build import ReleaseBuild
from throwaway_pki import ThrowawayPki

PASSWORD = "throwaway"


def main(source, zip_name, out):
    with tempfile.TemporaryDirectory(prefix="gromel-signed-exe-") as work:
        pki = ThrowawayPki(Path(work) / "pki")
        pfx = pki.pfx(pki.issue("gromel test signer"), PASSWORD)
        build = ReleaseBuild(source, Path(work) / "build", zip_name)
        code, output = build.release(signing_pfx=pfx, signing_password=PASSWORD)
        if code != 0:
            sys.exit(f"the signed release did not build:\n{output}")
        out.parent.mkdir(parents=True, exist_ok=True)
        with zipfile.ZipFile(build.zip) as archive:
            out.write_bytes(archive.read("gromel.exe"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3]))
