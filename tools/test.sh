#!/usr/bin/env bash
# Sets the machine up if needed, builds both presets and runs every test: unit tests natively and
# under Wine, the artwork checks, and the end-to-end tests of the real gromel.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh

cmake --preset native
cmake --build --preset native
ctest --preset native

cmake --preset mingw-i686
cmake --build --preset mingw-i686
ctest --preset mingw-i686
