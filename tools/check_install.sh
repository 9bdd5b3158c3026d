#!/usr/bin/env bash
# Install a build (stripped, as the README does) into a fresh temporary prefix and check it:
# - the desktop entry and AppStream metainfo pass Debian's validators; the entry's icon and
#   window class are the desktop id, and the icon theme has the icon at 48, 64, 128 and 256 px;
# - the installed game, started headless from a folder that has an assets/ of its own, takes its
#   assets from its prefix; the build's own program, started beside the source tree's assets/
#   without --assets, refuses to start rather than take them;
# - the installed program holds no path of the source tree (unless built for the sanitizers);
# - where Xvfb, xprop and xdotool are at hand, the installed game's window carries the desktop
#   id as its class and has an icon (otherwise that part is skipped, and said so).
#   tools/check_install.sh [BUILD_DIR]   (default: build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
fail() { echo "check_install: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run tools/setup.sh)"
done
tmp=$(mktemp -d)
game_pid=
xvfb_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" --strip >/dev/null

id=org.danmu.danmu
sizes=(48 64 128 256)
for f in bin/danmu share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/danmu/assets/config \
         share/danmu/assets/image/icon.png; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for px in "${sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${px}x${px}/apps/$id.png
  [ -e "$icon" ] || fail "the ${px} px icon was not installed"
  [ "$(png_size "$icon")" = "${px}x${px}" ] || fail "the ${px} px icon is $(png_size "$icon")"
done
desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml"
for key in Icon StartupWMClass; do
  grep -qx "$key=$id" "$desktop" || fail "the desktop entry's $key is not $id: $(grep "^$key=" "$desktop" || echo none)"
done

# A folder with a broken assets/ of its own: the installed game must not look at it.
mkdir -p "$tmp/elsewhere/assets/config"
echo "not a table" >"$tmp/elsewhere/assets/config/enemy.json"
cd "$tmp/elsewhere"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$prefix/bin/danmu" --headless --seconds 3 --data "$tmp/data"
# The log names where the assets came from: the prefix, not the current folder or the sources.
grep -q "assets from $prefix/share/danmu/assets" "$tmp/data/danmu.log" ||
  { grep "assets from" "$tmp/data/danmu.log" >&2 || true; fail "the installed game did not take its assets from its prefix"; }
"$prefix/bin/danmu" --version

# The build's program beside the source tree's assets/, not told where its assets are, stops.
cd "$src"
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/danmu" --headless --seconds 1 --data "$tmp/data-build" \
  2>"$tmp/build.err" || status=$?
if [ "$status" -eq 0 ] || ! grep -q "no game assets" "$tmp/build.err"; then
  cat "$tmp/build.err" >&2
  fail "the build's program took assets it was not given (exit $status)"
fi

# Nothing in the installed program says where it was built from (a sanitizer build names its
# sources in its reports, so it is not asked).
if grep -q '^DANMU_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "check_install: a sanitizer build: source paths in the program not checked"
elif grep -qaF "$src" "$prefix/bin/danmu"; then
  fail "bin/danmu holds the source folder's path $src"
fi

# The window's class ties it to the desktop entry, and it has an icon.
if command -v Xvfb >/dev/null && command -v xprop >/dev/null && command -v xdotool >/dev/null; then
  # Xvfb picks a free display and writes its number once it takes connections.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start"
  DISPLAY=:$(head -1 "$tmp/display")
  export DISPLAY
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$prefix/bin/danmu" --data "$tmp/data-window" >/dev/null 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --classname "^$id\$" | head -1) ||
    fail "no window of class $id appeared (WM_CLASS of the game's windows: $(xdotool search --pid "$game_pid" 2>/dev/null |
         xargs -r -n1 xprop WM_CLASS -id 2>/dev/null | tr '\n' ' '))"
  class=$(xprop -id "$window" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || fail "the window's class is $class"
  # The icon is set once the window is made, a moment after its class: a slow (sanitizer) build
  # may be asked before it has it, so it gets as long as the window had to appear.
  # (xprop's answer is taken whole before it is read: grep -q stopping at the first match would
  # cut xprop off with SIGPIPE, which pipefail counts as a failure.)
  has_icon() { local props; props=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null) || return 1; grep -q "Icon (128 x 128)" <<<"$props"; }
  for _ in $(seq 200); do
    has_icon && break
    sleep 0.1
  done
  has_icon || fail "the window has no icon"
  echo "check_install: the window's class is $id and it shows the icon"
else
  echo "check_install: Xvfb, xprop or xdotool missing: the window's class and icon were not checked"
fi
echo "check_install: installed, validated and started from $prefix"
