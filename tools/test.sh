#!/usr/bin/env bash
# Set up, build and run every test. With --sanitize, build into build-asan with
# AddressSanitizer and UndefinedBehaviorSanitizer instead. With --tsan, build into build-tsan
# with ThreadSanitizer only the tests of code with threads of its own (the save store and its
# writer thread, the automation, the script feed) and run those: the other build folders cannot
# hold it, as ThreadSanitizer and AddressSanitizer do not go together in one program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDANMU_WERROR=ON)
targets=()
case "${1:-}" in
  --sanitize)
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DDANMU_WERROR=ON -DDANMU_SANITIZE=ON -DDANMU_BENCH=OFF)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  --tsan)
    dir=build-tsan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DDANMU_WERROR=ON -DDANMU_TSAN=ON -DDANMU_BENCH=OFF)
    targets=(--target thread_tests)
    # A race report stops the test program at once, which fails its test.
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    ;;
  "") ;;
  *) echo "usage: tools/test.sh [--sanitize | --tsan]" >&2; exit 2 ;;
esac
jobs=$(nproc)
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
