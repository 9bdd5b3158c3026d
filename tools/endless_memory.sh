#!/usr/bin/env bash
# The memory of an endless run, station by station: plays the bot's endless run headless and
# prints the resident size (VmRSS, in MB) as each station starts, read from the room-start
# lines of the game's log. A run that keeps only what its current station needs stays flat.
#
#   tools/endless_memory.sh [BUILD] [GAME_SECONDS] [SEED]    (defaults: build 12000 24301)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-12000}"
seed="${3:-24301}"
data="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
"$build/danmu" --assets assets --headless --autoplay --mode endless --seed "$seed" --time-limit "$seconds" --data "$data" \
  >"$data/report.json" 2>/dev/null &
pid=$!
echo "station  rss_mb"
last=0
while kill -0 "$pid" 2>/dev/null; do
  station=$(grep -o 'room [0-9]*-1 starts' "$data/danmu.log" 2>/dev/null | tail -1 | grep -o '[0-9]*' | head -1 || true)
  if [[ -n "$station" && "$station" != "$last" ]]; then
    rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n "$rss" ]] && printf '%7s  %6s\n' "$station" "$rss"
    last="$station"
  fi
  sleep 0.05
done
wait "$pid" || true
echo "report: $(cat "$data/report.json")"
