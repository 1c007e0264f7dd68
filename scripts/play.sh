#!/usr/bin/env bash
# Builds the game with its resource pack and starts it in run/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target kestrelune assets
mkdir -p "$root/run"
ln -sf "$root/build/orvalde.dat" "$root/run/orvalde.dat"
cd "$root/run"
exec "$root/build/kestrelune"
