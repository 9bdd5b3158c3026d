#!/usr/bin/env bash
# Keeps the engine's include structure in order, and fails (naming every offending line) when:
# - a file under engine/ includes a header of the game's own folders;
# - a file under engine/ includes a header of an engine folder above its own in the order below;
# - engine/ has a folder the order does not place.
#
# The engine's folders, bottom first. A folder may include its own headers and those of any
# folder before it, never one after it:
#   core        nodes, components, the scene, clock, dates, random, log: the bottom layer
#   routine     timed routines bound to components
#   tween       tweens of alpha, colour, volume, position, scale
#   physics     bodies, colliders and the projectile layer
#   platform    the desktop or phone profile and the window
#   input       keys, pointer, touches; the SDL event pump (through the window)
#   audio       sound clips, sources, backends (volume tweens)
#   store       the encrypted save store
#   resource    resource paths, JSON, pictures, sprites, templates and the component registry
#   render      renderers, draw lists, fonts and glyphs: pixels, knowing no interface component
#   ui          interface components, their drawing (SceneDrawer) and pointer events
#   ads         rewarded adverts and their overlay
#   automation  the control protocol over everything below
#   demo        the engine's demo scene
order=(core routine tween physics platform input audio store resource render ui ads automation demo)

# Arrows back up that are known and allowed, "file folder" each, with the reason. Add none
# without one; remove one as soon as its file no longer needs it.
allowed=(
  # Components start routines bound to themselves; the scene runs them.
  "engine/core/Component.h routine"
  "engine/core/Scene.h routine"
  # The scene owns and steps its services.
  "engine/core/Scene.cpp input"
  "engine/core/Scene.cpp physics"
  "engine/core/Scene.cpp tween"
  # The list of every engine component that templates may name, interface ones included.
  "engine/resource/EngineComponents.cpp ui"
)

root="${1:-.}"
status=0

hits=$(grep -rnE '#include *"(\.\./)*(data|ui|title|run|combat|arena|app)/' "$root/engine" || true)
if [ -n "$hits" ]; then
  echo "engine/ must not include game headers:" >&2
  echo "$hits" >&2
  status=1
fi

declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

for dir in "$root"/engine/*/; do
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+set}" ]; then
    echo "engine/$folder has no place in the order of engine folders (tools/check_engine_deps.sh)" >&2
    status=1
  fi
done

declare -A allow used
for entry in "${allowed[@]}"; do allow[$entry]=1; done

while IFS= read -r line; do
  file=${line%%:*}
  file=${file#"$root/"}
  from=$(echo "$file" | cut -d/ -f2)
  to=$(echo "$line" | sed -E 's/.*#include *"engine\/([A-Za-z0-9_]+)\/.*/\1/')
  [ "$from" = "$to" ] && continue
  [ -z "${rank[$from]+set}" ] || [ -z "${rank[$to]+set}" ] && continue
  [ "${rank[$to]}" -le "${rank[$from]}" ] && continue
  if [ -n "${allow["$file $to"]+set}" ]; then
    used["$file $to"]=1
  else
    echo "engine/$from must not include engine/$to, which sits above it: ${line#"$root/"}" >&2
    status=1
  fi
done < <(grep -rnE '#include *"engine/[A-Za-z0-9_]+/' "$root/engine" || true)

for entry in "${allowed[@]}"; do
  if [ -z "${used[$entry]+set}" ]; then
    echo "allowed arrow \"$entry\" is no longer needed: remove it from tools/check_engine_deps.sh" >&2
    status=1
  fi
done

if [ "$status" -eq 0 ]; then
  echo "engine/ includes no game header, and its folders keep their order"
fi
exit "$status"
