#!/usr/bin/env bash
# Fails on an include that points up the order of the game's folders:
#   engine < gfx < core < playfield = enemies < stages < frontend < shell
# (playfield and enemies are one module, the simulation, and may include each
# other), and on a platform header included outside engine/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A rank=([engine]=0 [gfx]=1 [core]=2 [playfield]=3 [enemies]=3 [stages]=4 [frontend]=5 [shell]=6)
bad=0
for dir in "${!rank[@]}"; do
  while IFS=: read -r file line target; do
    to=${target%%/*}
    [ -n "${rank[$to]:-}" ] || continue
    if [ "${rank[$to]}" -gt "${rank[$dir]}" ]; then
      echo "$file:$line: $dir/ includes $target, which is above it"
      bad=1
    fi
  done < <(cd "$root" && grep -Hn -o '^#include "[a-z_]*/[^"]*"' "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
           sed -E 's/#include "(.*)"/\1/')
  [ "$dir" = engine ] && continue
  # Only the engine layer sees the platform's libraries.
  if (cd "$root" && grep -Hn -E '^#include <(SDL|GL/|GLES|EGL/|zip\.h|mpg123|png\.h|jpeglib|stb_)' \
        "$dir"/*.cpp "$dir"/*.h 2>/dev/null); then
    echo "^ platform headers outside engine/"
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "layers: every include points down the order"
exit "$bad"
