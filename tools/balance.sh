#!/usr/bin/env bash
# The balance table: the bot plays N seeds of stage mode from starting stages 0, 3, 6 and 9 and of
# endless mode, on the desktop profile, headless and spread over the cores, and docs/balance.md is
# written from their JSON lines and logs (win rates, stations reached, room and boss durations,
# buffs taken, where runs end). Endless mode is played twice a seed: once playing well to the time
# limit, once as CI plays it, with a budget of game seconds after which the bot resigns
# (--play-for; 0 leaves those runs out). A "What the figures say" section already at the end of
# the file is kept.
# Usage: tools/balance.sh [-n SEEDS] [-t ENDLESS_TIME_LIMIT] [-p PLAY_FOR] [-o OUT] [BUILD_DIR]
# (defaults: 24 seeds, 1800 game seconds, 300 game seconds, docs/balance.md, build).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=24 limit=1800 play_for=300 doc=docs/balance.md
while getopts "n:t:p:o:" opt; do
  case $opt in
    n) seeds=$OPTARG ;;
    t) limit=$OPTARG ;;
    p) play_for=$OPTARG ;;
    o) doc=$OPTARG ;;
    *) echo "usage: tools/balance.sh [-n SEEDS] [-t ENDLESS_TIME_LIMIT] [-p PLAY_FOR] [-o OUT] [BUILD_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
dir="${1:-build}"
danmu="$dir/danmu"
assets="$PWD/assets"
[ -x "$danmu" ] || { echo "balance: no $danmu; build it first (tools/test.sh)" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out="$dir/balance"
rm -rf "$out"
mkdir -p "$out"

# Stage runs stop at an hour of game time; a four-station stage run ends well before. A budgeted
# endless run (its files named budget-...) stops at an hour too, as CI's do.
one() {
  local mode=$1 stage=$2 seed=$3 limit=$4 budget=${5:-}
  local name="$out/$mode-$stage-$seed" extra=()
  if [ -n "$budget" ]; then name="$out/budget-$stage-$seed" extra=(--play-for "$budget"); fi
  "$danmu" --assets "$assets" --headless --autoplay --platform desktop --mode "$mode" --stage "$stage" --seed "$seed" \
    --time-limit "$limit" "${extra[@]}" >"$name.json" 2>"$name.log" ||
    echo "balance: $mode $stage $seed ${budget:+budget $budget }exited with $? (see $name.log)" >&2
}
export -f one
export danmu assets out
start=$SECONDS
{
  for s in $(seq 1 "$seeds"); do
    for stage in 0 3 6 9; do echo "stage $stage $s 3600"; done
    echo "endless 0 $s $limit"
    if [ "$play_for" != 0 ]; then echo "endless 0 $s 3600 $play_for"; fi
  done
} | xargs -P "$(nproc)" -L 1 bash -c 'one $0 $1 $2 $3 $4'
echo "balance: $(ls "$out"/*.json | wc -l) runs in $((SECONDS - start)) s" >&2

command="tools/balance.sh -n $seeds -t $limit -p $play_for"
/usr/bin/python3 tools/balance_table.py "$out" "$doc" "$command" "$limit" "$play_for"
echo "balance: wrote $doc" >&2
