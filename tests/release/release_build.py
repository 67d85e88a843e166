#!/usr/bin/python3
"""A build folder of the sources' own, configured by the cross preset, where a test builds the
release target as the maintainer does, with the signing variables that it chooses.

    release_build.py COMMAND...   runs COMMAND without the signing variables in its environment
"""

import os
import subprocess
import sys
from pathlib import Path

SIGNING_VARIABLES = ("GROMEL_SIGNING_PFX", "GROMEL_SIGNING_PASSWORD",
                     "GROMEL_SIGNING_PASSWORD_FILE", "GROMEL_TIMESTAMP_URL")


class ReleaseBuild:
    def __init__(self, source, folder, zip_name, osslsigncode=None):
        self.folder = Path(folder)
        self.zip = self.folder / zip_name
        options = [f"-DGROMEL_OSSLSIGNCODE={osslsigncode}"] if osslsigncode else []
        configured = subprocess.run(["cmake", "--preset", "mingw-i686", "-B", str(self.folder),
                                     *options], cwd=source, capture_output=True, text=True,
                                    env=self.environment())
        if configured.returncode != 0:
            raise RuntimeError(f"configuring {self.folder} failed:\n{configured.stdout}"
                               f"{configured.stderr}")

    @staticmethod
    def environment(**variables):
        """The test's environment with only the signing variables given: GROMEL_<name> for each
        keyword argument."""
        env = {k: v for k, v in os.environ.items() if k not in SIGNING_VARIABLES}
        env.update({f"GROMEL_{name.upper()}": str(v) for name, v in variables.items()})
        return env

    def release(self, pass_fds=(), **variables):
        """`cmake --build --target release` with GROMEL_<name> set for each keyword argument:
        its exit code and everything it printed."""
        env = self.environment(**variables)
        done = subprocess.run(["cmake", "--build", str(self.folder), "--target", "release"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              env=env, stdin=subprocess.DEVNULL, pass_fds=pass_fds)
        return done.returncode, done.stdout


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    os.execvpe(sys.argv[1], sys.argv[1:], ReleaseBuild.environment())
