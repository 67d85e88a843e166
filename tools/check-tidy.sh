#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over our own sources in a build's compile_commands.json.
# usage: tools/check-tidy.sh BUILD_DIR [CROSS_CXX]; CROSS_CXX is the cross build's g++, whose
# target and library headers clang is given in place of the host's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tools/check-tidy.sh BUILD_DIR [CROSS_CXX]}
cross_cxx=${2:-}
database=$build/compile_commands.json
[ -f "$database" ] || { echo "check-tidy: $database is missing: configure the build first" >&2; exit 1; }

# The commands are g++'s: its -W flags that clang lacks, and its -Werror, must not turn clang's
# own compiler warnings into findings. GCC's warnings are the build's business.
args=(-p "$build" --quiet --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-error)
if [ -n "$cross_cxx" ]; then
    args+=(--extra-arg="--target=$("$cross_cxx" -dumpmachine)" --extra-arg=-nostdlibinc)
    # g++'s C++ library, then clang's own builtin headers, then the target's C library: GCC's
    # private folders (its intrinsics and fixed headers) are for GCC only.
    private=$(realpath "$("$cross_cxx" -print-file-name=include)")
    while read -r dir; do
        dir=$(realpath "$dir")
        case $dir in
        "$private" | "$private-fixed") ;;
        */c++ | */c++/*) args+=(--extra-arg="-isystem$dir") ;;
        *) args+=(--extra-arg="-idirafter$dir") ;;
        esac
    done < <("$cross_cxx" -E -x c++ - -v </dev/null 2>&1 |
        sed -n '/^#include <...> search starts here:/,/^End of search list./{/^ /p}')
fi

# Our translation units only: not GoogleTest's from /usr/src, not the resource scripts. Our
# StbImage.cpp is one; stb's own header is a system header and outside HeaderFilterRegex.
mapfile -t files < <(python3 - "$database" "$root" <<'EOF'
import json, os, sys
database, root = sys.argv[1], sys.argv[2] + os.sep
paths = {os.path.join(e["directory"], e["file"]) for e in json.load(open(database))}
print("\n".join(sorted(p for p in paths if p.startswith(root) and p.endswith(".cpp"))))
EOF
)
[ -n "${files[0]:-}" ] || { echo "check-tidy: no sources of ours in $database" >&2; exit 1; }

# One clang-tidy per file, on every core; clang-tidy reads every command that a file has.
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" clang-tidy "${args[@]}" \
        2> >(grep -Ev '^[0-9]+ warnings? generated\.$' >&2) ||
    { echo "check-tidy: findings above (fix them, or NOLINT(check): reason)" >&2; exit 1; }
echo "check-tidy: ${#files[@]} files of $build pass .clang-tidy"
