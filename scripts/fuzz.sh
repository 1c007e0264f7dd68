#!/usr/bin/env bash
# Coverage-guided fuzzing of the input parsers under ASan+UBSan with clang's
# libFuzzer: pictures, sounds, the font description, the resource pack and the
# settings file.
#   scripts/fuzz.sh [seconds per target, default 60; 0 only replays] [target ...]
# Each target first replays every saved input in tests/fuzz/<target>/ (the
# seed corpus and regressions/, the inputs of fixed findings), then fuzzes from
# them. The growing corpus, the logs and new findings stay in build-fuzz/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(picture sound font pack settings)
mkdir -p "$out"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root"
       $(pkg-config --cflags sdl2 libzip libmpg123 stb libpng libjpeg))
libs=($(pkg-config --libs sdl2 libzip libmpg123 stb libpng libjpeg))
declare -A units=(
  [picture]="engine/picture.cpp"
  [sound]="engine/audio_decode.cpp"
  [font]="gfx/font.cpp gfx/sprite.cpp shell/state.cpp"
  [pack]="engine/pack.cpp engine/platform.cpp"
  [settings]="engine/profile.cpp engine/platform.cpp"
)
# Inputs may grow to this size; sounds up to the longest generated track, so
# whole tracks are decoded and seeked through.
declare -A max_len=([sound]=4194304)
# A unit slower than this is a hang (libFuzzer's own default is 20 minutes);
# generous, as the cores are shared and sanitizers are slow.
limits=(-timeout=25 -rss_limit_mb=2048)
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp

for t in "${targets[@]}"; do
  [ -n "${units[$t]:-}" ] || { echo "fuzz.sh: no target '$t'" >&2; exit 2; }
  saved=$root/tests/fuzz/$t
  dir=$out/$t
  mkdir -p "$dir/corpus"
  # Findings of an earlier run are kept, but only this run's fail it.
  for f in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-*; do
    [ -e "$f" ] && mkdir -p "$dir/earlier" && mv "$f" "$dir/earlier/"
  done
  read -r -a sources <<< "${units[$t]}"
  clang++ "${flags[@]}" "$root/tools/fuzz/$t.cpp" "$root/tools/fuzz/support.cpp" \
    "${sources[@]/#/$root/}" "${libs[@]}" -o "$dir/fuzz"

  mapfile -t inputs < <(find "$saved" -type f ! -name '.*' | sort)
  echo "== $t: replaying ${#inputs[@]} saved inputs"
  if ! (cd "$dir" && ./fuzz "${limits[@]}" -artifact_prefix="$dir/" "${inputs[@]}" > replay.log 2>&1); then
    grep -E 'Running:|ERROR|SUMMARY|==[0-9]+==' "$dir/replay.log" | tail -n 20
    echo "fuzz finding: a saved $t input fails (log: $dir/replay.log)"
    failed=1
    continue
  fi
  [ "$seconds" -gt 0 ] || continue
  # The generated tracks seed the sound target too, when a build has made them.
  extra=()
  [ "$t" = sound ] && [ -d "$root/build/assets/Music" ] && extra=("$root/build/assets/Music")

  echo "== $t: ${seconds}s"
  (cd "$dir" && ./fuzz -max_total_time="$seconds" "${limits[@]}" -max_len="${max_len[$t]:-65536}" \
    -print_final_stats=1 -artifact_prefix="$dir/" corpus "$saved" "${extra[@]}" > fuzz.log 2>&1) || true
  grep -E 'stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|Done|crash-|timeout-|oom-|leak-' \
    "$dir/fuzz.log" || true
  for f in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-*; do
    [ -e "$f" ] && { echo "fuzz finding: $f (log: $dir/fuzz.log); once fixed, save it in $saved/regressions/"; failed=1; }
  done
done
exit "${failed:-0}"
