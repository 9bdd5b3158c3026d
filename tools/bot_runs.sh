#!/usr/bin/env bash
# Whole-game runs: the bot plays a fixed set of seeds, both modes and both profiles, headless, to
# their end; each run is recorded and replayed, and the replay must agree. Fails when a run does
# not end (won or lost) within its game-time limit, a handler threw, an error was logged, a
# sanitizer spoke, or a replay parted from its recording. Runs spread over the cores.
# Usage: tools/bot_runs.sh [BUILD_DIR] (default build-asan, the sanitizers' build).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-asan}"
danmu="$dir/danmu"
assets="$PWD/assets"
[ -x "$danmu" ] || { echo "bot_runs: no $danmu; build it first" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
out="$dir/bot-runs"
rm -rf "$out"
mkdir -p "$out"

# profile mode seed. Stage runs from a new profile (through the tutorial) on both profiles.
# Endless mode does not end while the bot plays well (it plays past the 70th station in an hour
# of game time), so an endless run's bot plays well for $play_for game seconds and then resigns:
# it stands still, buys nothing, declines the revive, and the run is lost through the game's own
# death, end screen, records and way back to the title.
play_for=300
runs=(
  "desktop stage 1" "desktop stage 2" "desktop stage 5" "desktop stage 7"
  "phone stage 1" "phone stage 2" "phone stage 3" "phone stage 5"
  "desktop endless 1" "desktop endless 2" "phone endless 1" "phone endless 2"
)

one() {
  local profile=$1 mode=$2 seed=$3
  local name="$out/$profile-$mode-$seed"
  local status=0
  local budget=()
  if [ "$mode" = endless ]; then budget=(--play-for "$play_for"); fi
  "$danmu" --assets "$assets" --headless --autoplay --platform "$profile" --mode "$mode" --seed "$seed" --time-limit 3600 \
    "${budget[@]}" --record "$name.rpl" >"$name.json" 2>"$name.log" || status=$?
  if [ "$status" -ne 0 ]; then echo "FAIL $profile $mode $seed: the run exited with $status (see $name.log)"; return 0; fi
  if ! grep -qE '"outcome":"(won|lost)"' "$name.json"; then echo "FAIL $profile $mode $seed: no end: $(cat "$name.json")"; return 0; fi
  if grep -qE 'error|runtime error|Sanitizer' "$name.log"; then echo "FAIL $profile $mode $seed: errors in $name.log"; return 0; fi
  "$danmu" --assets "$assets" --headless --replay "$name.rpl" >"$name.replay.json" 2>"$name.replay.log" || status=$?
  if [ "$status" -ne 0 ]; then echo "FAIL $profile $mode $seed: the replay exited with $status: $(tail -1 "$name.replay.log")"; return 0; fi
  if ! grep -q '"replay":"agrees"' "$name.replay.json"; then echo "FAIL $profile $mode $seed: the replay does not agree"; return 0; fi
  echo "ok   $profile $mode $seed: $(cat "$name.json")"
}
export -f one
export danmu assets out play_for
start=$SECONDS
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'one $0 $1 $2' | tee "$out/summary.txt"
echo "bot runs: ${#runs[@]} runs recorded and replayed in $((SECONDS - start)) s"
if grep -q '^FAIL' "$out/summary.txt"; then exit 1; fi
