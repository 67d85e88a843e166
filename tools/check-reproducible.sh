#!/usr/bin/env bash
# Builds gromel.exe a second time, in another folder, and checks that the bytes are the same.
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:?usage: check-reproducible.sh path/to/gromel.exe}
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
cmake -S . -B "$again" -G Ninja --toolchain cmake/toolchain-i686-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGROMEL_WARNINGS_AS_ERRORS=ON >"$again.log" 2>&1 ||
    { cat "$again.log"; exit 1; }
cmake --build "$again" --target gromel >>"$again.log" 2>&1 || { cat "$again.log"; exit 1; }
rm -f "$again.log"
if cmp -s "$first" "$again/gromel.exe"; then
    echo "reproducible: a second build gives the same $(stat -c %s "$first") bytes"
else
    cmp "$first" "$again/gromel.exe" | head -5
    echo "not reproducible: a second build of the same sources differs" >&2
    exit 1
fi
