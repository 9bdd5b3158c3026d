#!/usr/bin/env bash
# Measures the game's sounds with sox and fails on anything out of bounds:
# missing files, wrong rate or channels, clipping, lengths, music too big or
# too loud, and loops whose end does not run smoothly into their start.
# Usage: tools/sound/check.sh [DIR]   (default: assets/voice)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="${1:-$here/../../assets/voice}"
command -v sox >/dev/null || { echo "check.sh: needs sox (Debian: apt-get install sox libsox-fmt-base)" >&2; exit 1; }

music=(startBgm commonBattle bossBattle)
effects=(click win loss walk longDanmu newBuff reward damage enemyHurt selfHurt lostProtect heal
         enemyShot1 enemyShot2 enemyShot3 enemyShot4 enemyShot5 enemyShot6)

bad=0
complain() { echo "check.sh: $*" >&2; bad=1; }

# Largest absolute sample, from sox stat's most positive and most negative sample.
peak() {
  sox "$1" -n stat 2>&1 | awk -F: '
    /^Maximum amplitude/ { mx = $2 + 0 }
    /^Minimum amplitude/ { mn = -($2 + 0) }
    END { print (mx > mn ? mx : mn) }'
}
length() { sox "$1" -n stat 2>&1 | awk -F: '/^Length \(seconds\)/ { print $2 + 0 }'; }
# Is a <= x <= b?
within() { awk -v x="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(x >= a && x <= b) }'; }

# The loop seam: the last sample and the first are neighbours when the sound
# loops. Prints the jump between them and that jump divided by the largest
# step between neighbours within 10 ms either side of the seam; a ratio well
# above 1 is a step the sound itself never takes there, heard as a click.
seam() {
  local total ch
  total="$(sox --i -s "$1")"; ch="$(sox --i -c "$1")"
  sox "$1" -t dat - 2>/dev/null | awk -v total="$total" -v ch="$ch" -v w=441 '
    /^;/ { next }
    {
      i++
      for (c = 1; c <= ch; c++) {
        x = $(c + 1)
        if (i == 1) first[c] = x
        else if (i <= w || i > total - w) { d = x - p[c]; if (d < 0) d = -d; if (d > near[c]) near[c] = d }
        p[c] = x
      }
    }
    END {
      jump = 0; ratio = 0
      for (c = 1; c <= ch; c++) {
        j = first[c] - p[c]; if (j < 0) j = -j
        if (j > jump) jump = j
        r = near[c] > 0 ? j / near[c] : (j > 0 ? 99 : 0)
        if (r > ratio) ratio = r
      }
      printf "%.5f %.2f\n", jump, ratio
    }'
}

for name in "${music[@]}"; do
  f="$dir/$name.ogg"
  [ -f "$f" ] || { complain "$f: missing"; continue; }
  rate="$(sox --i -r "$f")"; ch="$(sox --i -c "$f")"
  [ "$rate" = 44100 ] || complain "$f: rate $rate, want 44100"
  [ "$ch" = 1 ] || [ "$ch" = 2 ] || complain "$f: $ch channels"
  len="$(length "$f")"; pk="$(peak "$f")"; size="$(stat -c %s "$f")"
  read -r jump ratio < <(seam "$f")
  printf '%-12s %8.3f s  peak %.3f  %7d bytes  seam jump %s (%sx the largest step near it)\n' "$name" "$len" "$pk" "$size" "$jump" "$ratio"
  within "$len" 60 120 || complain "$f: $len s long, want 60 to 120"
  within "$pk" 0.3 0.6 || complain "$f: peak $pk, want about 0.5 (-6 dBFS)"
  [ "$size" -le 2097152 ] || complain "$f: $size bytes, over 2 MB"
  within "$ratio" 0 1.5 || complain "$f: loop seam jumps ${ratio}x the largest step near it: it would click"
done

for name in "${effects[@]}"; do
  f="$dir/$name.wav"
  [ -f "$f" ] || { complain "$f: missing"; continue; }
  rate="$(sox --i -r "$f")"; ch="$(sox --i -c "$f")"; bits="$(sox --i -b "$f")"
  [ "$rate" = 44100 ] && [ "$ch" = 1 ] && [ "$bits" = 16 ] || complain "$f: $rate Hz, $ch channels, $bits bits; want 44100 Hz mono 16-bit"
  len="$(length "$f")"; pk="$(peak "$f")"
  case "$name" in
    win|loss) lo=2.0; hi=3.0 ;;
    enemyShot*) lo=0.03; hi=0.3 ;;
    *) lo=0.03; hi=1.5 ;;
  esac
  extra=""
  if [ "$name" = walk ]; then
    read -r jump ratio < <(seam "$f")
    extra="  seam jump $jump (${ratio}x the largest step near it)"
    within "$ratio" 0 1.5 || complain "$f: loop seam jumps ${ratio}x the largest step near it: it would click"
  fi
  printf '%-12s %8.3f s  peak %.3f%s\n' "$name" "$len" "$pk" "$extra"
  within "$len" "$lo" "$hi" || complain "$f: $len s long, want $lo to $hi"
  within "$pk" 0.05 0.9 || complain "$f: peak $pk, want at most 0.9 (-1 dBFS) and not near silent"
done

[ "$bad" = 0 ] && echo "check.sh: all ${#music[@]} music tracks and ${#effects[@]} effects are in bounds"
exit "$bad"
