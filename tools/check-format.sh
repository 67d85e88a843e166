#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format; `clang-format -i FILE` mends one that doesn't.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files follow .clang-format"
