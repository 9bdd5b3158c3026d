#!/usr/bin/env bash
# Build every benchmark (RelWithDebInfo, into ./build, as tools/test.sh does) and run each one
# once, headless, printing what docs/benchmarks.md holds: when and on what machine the figures
# were measured, then each benchmark's own table or report. The doc's figures are pasted from
# this output and from nowhere else.
# It takes two to four minutes.
#
#   tools/bench.sh > bench.out
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDANMU_WERROR=ON -DDANMU_BENCH=ON >/dev/null
benches=(bench_projectiles bench_danmu bench_fight bench_render_words bench_startup bench_store_write bench_buff_panels bench_record_step)
cmake --build build -j "$(nproc)" --target "${benches[@]}" >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Measured on $(date -u +%Y-%m-%d) on a machine with $(nproc) cores (${cpu:-unknown CPU}), RelWithDebInfo build,"
echo "one run of each benchmark, every one on one core."
echo

# Print a program's report as a fenced block under a heading.
report() {
  local title=$1
  shift
  echo "### $title"
  echo
  echo '```'
  "$@"
  echo '```'
  echo
}

echo "### Projectile step (build/bench_projectiles)"
echo
build/bench_projectiles --counts 1000,5000,20000,50000,100000
echo
report "Danmu at the peak (build/bench_danmu)" build/bench_danmu
report "The stress room (build/bench_fight)" build/bench_fight
report "Drawing (build/bench_render_words)" build/bench_render_words
report "Start-up (build/bench_startup)" build/bench_startup
report "Save store (build/bench_store_write)" build/bench_store_write
report "Buff panels (build/bench_buff_panels)" build/bench_buff_panels
report "Recording's cost per step (build/bench_record_step)" build/bench_record_step
