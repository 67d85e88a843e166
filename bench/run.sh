#!/usr/bin/env bash
# Builds the launcher and the benchmark programs, then runs both benchmarks under Wine on a
# virtual screen of their own; the figures are printed and kept in build/mingw-i686/bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset mingw-i686
cmake --build --preset mingw-i686 --target gromel bench_gromel_steps bench_minimal_window \
    bench_explode_only bench_floor bench_startup_watcher bench_effect as_windows
PYTHONPATH=tools:tests exec /usr/bin/python3 bench/run.py --build build/mingw-i686 "$@"
