#!/usr/bin/env bash
# Sets the machine up if needed, builds and runs every test: on the host the unit tests (also
# under AddressSanitizer and UndefinedBehaviorSanitizer), the artwork, the format and the layers;
# on the cross build the unit tests under Wine and the end-to-end tests of the real gromel.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
# The tests check the release as the sources build it, and sign releases of their own: a
# maintainer's certificate must not sign this build's.
unset GROMEL_SIGNING_PFX GROMEL_SIGNING_PASSWORD GROMEL_TIMESTAMP_URL

for preset in native native-sanitize mingw-i686; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
