#!/bin/sh
# Redraws every picture of the game into assets/image/ (same output on every run).
# Needs Debian's python3-pil, python3-numpy and fonts-wqy-microhei.
set -e
cd "$(dirname "$0")/../.."
exec /usr/bin/python3 -B tools/art/generate.py "$@"
