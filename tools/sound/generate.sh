#!/usr/bin/env bash
# Regenerates every game sound from code: builds the synthesiser with g++,
# writes the effects as WAV and the music as Ogg Vorbis, then measures them.
# The output is the same on every run.
# Usage: tools/sound/generate.sh [OUT_DIR]   (default: assets/voice)
# Needs: g++, oggenc (vorbis-tools), sox (sox, libsox-fmt-base).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets/voice}"

for tool in g++ oggenc sox; do
  command -v "$tool" >/dev/null || {
    echo "generate.sh: needs $tool (Debian: apt-get install g++ vorbis-tools sox libsox-fmt-base)" >&2
    exit 1
  }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/music" "$out"

g++ -std=c++17 -O2 -Wall -Wextra -Werror -o "$work/synth" "$here"/src/*.cpp
"$work/synth" "$out" "$work/music"

# Fixed stream serial numbers keep the Ogg files identical from run to run.
serial=1
for name in startBgm commonBattle bossBattle; do
  oggenc -Q -q 3 -s "$serial" -o "$out/$name.ogg" "$work/music/$name.wav"
  serial=$((serial + 1))
done

"$here/check.sh" "$out"
