#!/usr/bin/env bash
# Checks that the engine's includes follow its layers, top to bottom (README, Source map):
#   main.cpp, web_main.cpp > protocol > search, threats > movegen > shapes, board > platform
# A file may include its own layer and the layers below it, never one above. Folders that share
# a layer (search and threats, shapes and board) may include each other.
set -euo pipefail
cd "$(dirname "$0")/.."

layer() {
  case "$1" in
    main.cpp | web_main.cpp) echo 0 ;;
    protocol) echo 1 ;;
    search | threats) echo 2 ;;
    movegen) echo 3 ;;
    shapes | board) echo 4 ;;
    platform) echo 5 ;;
    *) echo "" ;;
  esac
}

status=0
for file in $(git ls-files 'engine/*.cpp' 'engine/*.h'); do
  part=${file#engine/}
  own=$(layer "${part%%/*}")
  [ -n "$own" ] || { echo "$file: in no layer"; status=1; continue; }
  while read -r included; do
    folder=${included%%/*}
    [ "$folder" != "$included" ] || continue  # a generated header beside the sources
    theirs=$(layer "$folder")
    if [ -z "$theirs" ]; then
      echo "$file includes $included: a folder in no layer"; status=1
    elif [ "$theirs" -lt "$own" ]; then
      echo "$file includes $included: a layer above its own"; status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
exit $status
