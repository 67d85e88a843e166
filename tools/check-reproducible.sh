#!/usr/bin/env bash
# Builds targets a second time, in another folder, and checks that their files have the same bytes.
# usage: check-reproducible.sh BUILD_DIR TARGET... -- FILE...   (FILEs relative to BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:?usage: check-reproducible.sh BUILD_DIR TARGET... -- FILE...}
shift
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
shift || true
[ ${#targets[@]} -gt 0 ] && [ $# -gt 0 ] || { echo "usage: check-reproducible.sh BUILD_DIR TARGET... -- FILE..." >&2; exit 2; }

again=$(mktemp -d)
trap 'rm -rf "$again" "$again.log"' EXIT
cmake -S . -B "$again" -G Ninja --toolchain cmake/toolchain-i686-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGROMEL_WARNINGS_AS_ERRORS=ON >"$again.log" 2>&1 ||
    { cat "$again.log"; exit 1; }
cmake --build "$again" --target "${targets[@]}" >>"$again.log" 2>&1 || { cat "$again.log"; exit 1; }

status=0
for file in "$@"; do
    if cmp -s "$first/$file" "$again/$file"; then
        echo "reproducible: a second build gives the same $(stat -c %s "$first/$file") bytes of $file"
    else
        cmp "$first/$file" "$again/$file" | head -5 || true
        echo "not reproducible: a second build of the same sources gives another $file" >&2
        status=1
    fi
done
exit $status
