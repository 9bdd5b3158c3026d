#!/usr/bin/env bash
# The web build's browser tests (tools/web.sh --test runs them after building): the desktop build
# draws the reference frame headless, a local server serves the page, and Debian's chromium,
# headless, plays it: the title and a reload (tools/web/title.test.mjs), the phone profile by touch
# (tools/web/touch.test.mjs), seeded bot runs against the desktop's (tools/web/bot.test.mjs). The frames and reports are left in BUILD/test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
web="${1:-build-web}"
out="$web/test"
mkdir -p "$out"

# Every character the game can show has a glyph in the page's font.
/usr/bin/python3 tools/web/font_subset.py check "$web/font/danmu.ttf"

# The desktop's frame of the same seed, size and steps.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target danmu >/dev/null
data="$(mktemp -d)"
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
./build/danmu --headless --seconds 3 --seed 1 --screen 1280x720 --platform desktop --assets "$PWD/assets" \
    --data "$data" --screenshot "$out/desktop-title.png" >/dev/null

# The desktop's bot runs: a seed and a profile each; seed 2 parts from it at frame 5520 (the C
# libraries' trigonometry, docs/web.md).
bot_runs=(1:desktop 2:desktop:parts 3:phone)
for run in "${bot_runs[@]}"; do
    IFS=: read -r seed profile _ <<<"$run"
    ./build/danmu --headless --autoplay --seed "$seed" --platform "$profile" --assets "$PWD/assets" \
        2>/dev/null | tail -n 1 >"$out/desktop-bot-$seed-$profile.json"
done

# A server on a free port of localhost.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done

node --experimental-websocket --no-warnings tools/web/title.test.mjs "http://127.0.0.1:$port/" "$out"
node --experimental-websocket --no-warnings tools/web/touch.test.mjs "http://127.0.0.1:$port/"
node --experimental-websocket --no-warnings tools/web/bot.test.mjs "http://127.0.0.1:$port/" "$out" "${bot_runs[@]}"
echo "web test: passed (frames in $out)"
