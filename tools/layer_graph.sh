#!/usr/bin/env bash
# Draws the game's folder stack from the code: reads the #include lines of the game's folders
# (data, ui, combat, arena, run, title, bot, app) and counts, for every pair of folders, how many
# include lines in the sources of one name a header of the other; engine/ is one box below them
# all. Writes docs/figures/layers.dot, and docs/figures/layers.svg from it when Graphviz's dot
# is installed (without dot it writes only the .dot and says so).
#   tools/layer_graph.sh [ROOT]     ROOT is the source tree, the current folder by default
set -euo pipefail
root="${1:-.}"
out="$root/docs/figures"
order=(data ui combat arena run title bot app)
boxes=("${order[@]}" engine)
mkdir -p "$out"

# Include lines of folder $1's sources that name a header of folder $2.
count() {
  { grep -rhE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$2/" "$root/$1" \
      --include='*.h' --include='*.cpp' || true; } | wc -l
}
# Sources in folder $1.
files() { find "$root/$1" -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l; }

dot_file="$out/layers.dot"
{
  echo "// Made by tools/layer_graph.sh from the #include lines; do not edit by hand."
  echo "// An edge A -> B with label n: n include lines in A's sources name a header of B."
  echo "digraph layers {"
  echo "  rankdir=TB;"
  echo "  node [shape=box, fontname=\"Helvetica\", style=filled, fillcolor=\"#eef3fb\"];"
  echo "  edge [fontname=\"Helvetica\", fontsize=10, color=\"#556677\"];"
  # Each box names its folder and how many sources it holds ("\n" is a line break for dot).
  printf '  engine [label="engine/\\n%s files", fillcolor="#e8e8e8"];\n' "$(files engine)"
  for f in "${order[@]}"; do
    printf '  %s [label="%s/\\n%s files"];\n' "$f" "$f" "$(files "$f")"
  done
  # The stack itself, app on top and engine at the bottom, kept in one column by invisible edges.
  printf '  { edge [style=invis, weight=100];'
  for ((i = ${#order[@]} - 1; i >= 0; --i)); do printf ' %s ->' "${order[$i]}"; done
  printf ' engine; }\n'
  for from in "${order[@]}"; do
    for to in "${boxes[@]}"; do
      [ "$from" = "$to" ] && continue
      n=$(count "$from" "$to")
      [ "$n" -eq 0 ] && continue
      # An include up the stack would be a fault: drawn red so that it shows.
      up=""
      for i in "${!order[@]}"; do
        [ "${order[$i]}" = "$from" ] && fi=$i
        [ "${order[$i]}" = "$to" ] && ti=$i
      done
      if [ "$to" != engine ] && [ "$ti" -gt "$fi" ]; then up=", color=red, fontcolor=red"; fi
      echo "  $from -> $to [label=\"$n\"$up];"
    done
  done
  echo "}"
} > "$dot_file"
echo "wrote $dot_file"

if command -v dot > /dev/null 2>&1; then
  dot -Tsvg "$dot_file" -o "$out/layers.svg"
  echo "wrote $out/layers.svg"
else
  echo "dot (Debian's graphviz) is not installed: only the .dot was written" >&2
fi
