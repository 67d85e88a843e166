#!/usr/bin/env bash
# Sets the machine up if needed, builds gromel.exe and runs it under Wine beside a stand-in game.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset mingw-i686
cmake --build --preset mingw-i686 --target gromel standin_game e2e_driver
exec /usr/bin/python3 tools/run-launcher.py --build build/mingw-i686 "$@"
