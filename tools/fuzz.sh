#!/usr/bin/env bash
# Build the libFuzzer targets of fuzz/ with clang 14 under AddressSanitizer and
# UndefinedBehaviorSanitizer (into ./build-fuzz, apart from the gcc builds), seed each with the
# shipped files and run them all at once, each for SECONDS (60 unless told).
#
#   tools/fuzz.sh                     every target for a minute
#   tools/fuzz.sh 10 save_codec       one target for ten seconds
#
# A target that crashes, leaks, trips a sanitizer or fails one of its checks leaves the input in
# build-fuzz/artifacts/TARGET/, which the run prints together with the end of the target's log;
# the script then exits 1. Replay an input with build-fuzz/fuzz_TARGET FILE, and keep it as a
# regression test in tests/ with the input as a fixture (docs/fuzzing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --fuzz

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(table_reader template_parser save_codec save_header resource_path
                                     command_tokens automation replay_reader profile_loader)
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz: SECONDS must be a whole number, got '$seconds'" >&2; exit 2; }

# clang and its libFuzzer runtime must both be there: a missing one is a failure, never a skip.
for tool in clang-14 clang++-14; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool not found (Debian package clang-14)" >&2; exit 1; }
done
dir=build-fuzz
mkdir -p "$dir"
probe="$dir/libfuzzer-probe"
if ! printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
     'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' |
     clang++-14 -x c++ -fsanitize=fuzzer,address,undefined - -o "$probe" 2>"$probe.log"; then
  echo "fuzz: clang++-14 cannot link libFuzzer (Debian package libclang-rt-14-dev):" >&2
  cat "$probe.log" >&2
  exit 1
fi

echo "fuzz: building ${targets[*]} into $dir" >&2
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDANMU_FUZZ=ON \
  -DBUILD_TESTING=OFF -DDANMU_BENCH=OFF >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
if ! cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >"$dir/build.log" 2>&1; then
  grep -E 'error|FAILED' "$dir/build.log" | head -n 40 >&2
  echo "fuzz: build failed, whole log in $dir/build.log" >&2
  exit 1
fi

# Seeds made from the shipped files, fresh every run.
seeds=$dir/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/resource_path "$seeds"/command_tokens "$seeds"/automation
# Every shipped resource's name (its path under the root without the extension).
n=0
for root in assets tests/engine/fixtures/resources; do
  while IFS= read -r file; do
    name=${file#"$root"/}
    printf '%s' "${name%%.*}" >"$seeds/resource_path/$((n += 1))"
  done < <(find "$root" -type f | sort)
done
# Every protocol script in the tests whole, and every line of them and of the doc's examples.
n=0
for script in tests/e2e/*.txt; do
  cp "$script" "$seeds/automation/"
  while IFS= read -r line; do printf '%s' "$line" >"$seeds/command_tokens/$((n += 1))"; done <"$script"
done
awk '/^```/ { inside = !inside; if (inside) { block++ } next } inside && !/^[ {]/ { print > (out "/doc-" block) }' \
  out="$seeds/automation" docs/automation.md
for block in "$seeds"/automation/doc-*; do
  while IFS= read -r line; do printf '%s' "$line" >"$seeds/command_tokens/$((n += 1))"; done <"$block"
done

# The seed folders of each target.
seedsOf() {
  case $1 in
    table_reader) echo assets/config tests/engine/fixtures/resources/config ;;
    template_parser) echo assets/templates tests/engine/fixtures/resources/templates ;;
    save_codec) echo fuzz/seeds/save_codec ;;
    save_header) echo tests/engine/fixtures/store ;;
    replay_reader) echo fuzz/seeds/replay_reader ;;
    profile_loader) echo fuzz/seeds/profile_loader ;;
    *) echo "$seeds/$1" ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
echo "fuzz: running ${targets[*]} for ${seconds}s each, side by side" >&2
declare -A pids
for t in "${targets[@]}"; do
  # The first folder collects what the fuzzer learns across runs; the seeds are only read.
  mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t"
  rm -f "$dir/artifacts/$t"/*
  # shellcheck disable=SC2046
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" $(seedsOf "$t") >"$dir/logs-$t.log" 2>&1 &
  pids[$t]=$!
done

failed=()
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs-$t.log")
    echo "fuzz: $t: no crash in ${runs:-?} inputs" >&2
  else
    failed+=("$t")
    echo "fuzz: $t FAILED; the input is in $dir/artifacts/$t/:" >&2
    ls -l "$dir/artifacts/$t/" >&2
    echo "--- end of $dir/logs-$t.log" >&2
    tail -n 60 "$dir/logs-$t.log" >&2
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}" >&2; exit 1; }
