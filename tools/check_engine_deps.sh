#!/usr/bin/env bash
# Fails when a file under engine/ includes a header of the game's own folders.
root="${1:-.}"
hits=$(grep -rnE '#include *"(\.\./)*(data|ui|title|run|combat|arena|app)/' "$root/engine" || true)
if [ -n "$hits" ]; then
  echo "engine/ must not include game headers:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "engine/ includes no game header"
