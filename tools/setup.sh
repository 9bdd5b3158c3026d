#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test.
# Safe to run again: it only installs what is missing. With --fuzz, also clang 14 and its
# libFuzzer and sanitizer runtimes, which tools/fuzz.sh builds with; with --web, what
# tools/web.sh builds and tests the web build with.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libssl-dev libfontconfig-dev
  fonts-wqy-microhei fonts-dejavu-core fonts-droid-fallback
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream clang-format xvfb x11-utils xdotool
)
[ "${1:-}" = "--fuzz" ] && packages+=(clang-14 libclang-rt-14-dev)
# The web build: the toolchain, the tools apt-get source unpacks with, the browser of its tests.
[ "${1:-}" = "--web" ] && packages+=(emscripten dpkg-dev python3 python3-fonttools chromium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
