#!/usr/bin/env bash
# The game in a web page, built with Debian's emscripten into build-web/ (docs/web.md).
#   tools/web.sh           build, then serve build-web/ on localhost and print the address
#   tools/web.sh --build   only build
#   tools/web.sh --test    build, then run the browser tests in headless Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
case "$mode" in
serve | --build | --test) ;;
*) echo "usage: tools/web.sh [--build | --test]" >&2; exit 2 ;;
esac

tools/setup.sh --web
# emscripten's JavaScript tools need Debian's node modules (acorn), which a node from elsewhere
# on the PATH does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
roots="$(tools/web/libs.sh | paste -sd ';')"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DDANMU_BENCH=OFF \
    -DDANMU_WERROR=ON -DCMAKE_FIND_ROOT_PATH="$roots" >/dev/null
cmake --build build-web -j "${DANMU_WEB_JOBS:-3}" --target danmu

case "$mode" in
--build) ;;
--test) exec tools/web/test.sh build-web ;;
serve)
    port="${DANMU_WEB_PORT:-8080}"
    echo "web: the game is at http://localhost:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web ;;
esac
