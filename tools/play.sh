#!/usr/bin/env bash
# Set up, build and start the game. Extra arguments go to the game (see `--help`).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target danmu
exec ./build/danmu --assets "$PWD/assets" "$@"
