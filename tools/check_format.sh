#!/usr/bin/env bash
# The C++ sources in the house layout (.clang-format, clang-format 14 as Debian 12 has it).
# tools/sound keeps its own layout (its own .clang-format beside its sources), which clang-format
# finds for those files by itself.
#   tools/check_format.sh         name every file that differs, and fail if one does
#   tools/check_format.sh --fix   rewrite them in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format: clang-format is missing (run tools/setup.sh)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'check_format: not in the house layout (tools/check_format.sh --fix rewrites them):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files in the house layout"
