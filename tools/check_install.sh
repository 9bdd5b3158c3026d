#!/usr/bin/env bash
# Install a build into a fresh temporary prefix, validate its desktop entry and AppStream
# metainfo with Debian's validators, and start the installed game headless for a few seconds
# from a folder with no assets of its own: it must find them under its prefix.
#   tools/check_install.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "check_install: $tool is missing (run tools/setup.sh)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.danmu.danmu
for f in bin/danmu share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/256x256/apps/$id.png share/danmu/assets/config; do
  [ -e "$prefix/$f" ] || { echo "check_install: $f was not installed" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml"

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$prefix/bin/danmu" --headless --seconds 3 --data "$tmp/data"
# The log names where the assets came from: the prefix, not the source tree.
grep -q "assets from $prefix/share/danmu/assets" "$tmp/data/danmu.log" ||
  { echo "check_install: the installed game did not take its assets from its prefix:" >&2;
    grep "assets from" "$tmp/data/danmu.log" >&2 || true; exit 1; }
"$prefix/bin/danmu" --version
echo "check_install: installed, validated and started from $prefix"
