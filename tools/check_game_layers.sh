#!/usr/bin/env bash
# Fails when a folder of the game includes a header of a folder above it. The game's folders are
# a stack, from the bottom: data, ui, combat, arena, run, title, bot, app. A lower folder that must
# call up declares an interface that the upper one implements. The build keeps the same order
# when linking: each folder is a library that links only those below it, and each is linked on
# its own too (the *_links_alone programs of CMakeLists.txt), so a call up the stack that no
# include shows still fails the build.
root="${1:-.}"
order=(data ui combat arena run title bot app)
status=0
for i in "${!order[@]}"; do
  below="${order[$i]}"
  [ -d "$root/$below" ] || continue
  for j in "${!order[@]}"; do
    [ "$j" -gt "$i" ] || continue
    above="${order[$j]}"
    hits=$(grep -rnE "#include *[\"<](\.\./)*${above}/" "$root/$below" || true)
    if [ -n "$hits" ]; then
      echo "$below/ must not include $above/, which stands above it:" >&2
      echo "$hits" >&2
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "the game's folders include only folders below them"
exit "$status"
