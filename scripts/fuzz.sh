#!/usr/bin/env bash
# Coverage-guided fuzzing of the input parsers under ASan+UBSan with clang's
# libFuzzer: pictures, sounds, the font description, the resource pack and the
# settings file; and the settings' values through the options screen (the
# whole program on the headless backend).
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
[ ${#targets[@]} -eq 0 ] && targets=(picture sound font pack settings options)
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
  [options]="@game"
)
# Per target: libFuzzer options beyond the common limits. The pack's
# allocations are bounded by what an entry really holds (engine/pack.cpp):
# one of more than 32 MB from an input of at most 64 KB is a finding.
# The options target runs the whole program, whose log lines would drown the
# fuzzer's (sanitizer reports still come through).
declare -A extra_limits=(
  [pack]="-malloc_limit_mb=32"
  [options]="-close_fd_mask=2"
)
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
  read -r -a target_limits <<< "${extra_limits[$t]:-}"
  if [ "${units[$t]}" = "@game" ]; then
    # The whole game and engine, compiled in parallel; the engine's own log
    # stands in for support.cpp.
    mapfile -t sources < <(cd "$root" && ls engine/*.cpp gfx/*.cpp shell/*.cpp frontend/*.cpp playfield/*.cpp \
                                               enemies/*.cpp stages/*.cpp)
    rm -rf "$dir/obj" && mkdir -p "$dir/obj"
    game_flags=("${flags[@]}" -DGL_GLEXT_PROTOTYPES -DKESTRELUNE_PACK_PASSWORD=\"fuzz\")
    printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
      'o="$1/obj/$(echo "$2" | tr / _).o"; shift 2; exec clang++ "$@" -c "$0" -o "$o"' \
      "$root/{}" "$dir" "{}" "${game_flags[@]}"
    clang++ "${game_flags[@]}" "$root/tools/fuzz/$t.cpp" "$dir"/obj/*.o "${libs[@]}" $(pkg-config --libs gl) \
      -lpthread -o "$dir/fuzz"
  else
    read -r -a sources <<< "${units[$t]}"
    clang++ "${flags[@]}" "$root/tools/fuzz/$t.cpp" "$root/tools/fuzz/support.cpp" \
      "${sources[@]/#/$root/}" "${libs[@]}" -o "$dir/fuzz"
  fi

  mapfile -t inputs < <(find "$saved" -type f ! -name '.*' | sort)
  echo "== $t: replaying ${#inputs[@]} saved inputs"
  if ! (cd "$dir" && ./fuzz "${limits[@]}" "${target_limits[@]}" -artifact_prefix="$dir/" "${inputs[@]}" > replay.log 2>&1); then
    grep -E 'Running:|ERROR|SUMMARY|==[0-9]+==' "$dir/replay.log" | tail -n 20
    echo "fuzz finding: a saved $t input fails (log: $dir/replay.log)"
    failed=1
    continue
  fi
  [ "$seconds" -gt 0 ] || continue

  echo "== $t: ${seconds}s"
  (cd "$dir" && ./fuzz -max_total_time="$seconds" "${limits[@]}" "${target_limits[@]}" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$dir/" corpus "$saved" > fuzz.log 2>&1) || true
  grep -E 'stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|Done|crash-|timeout-|oom-|leak-' \
    "$dir/fuzz.log" || true
  for f in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-*; do
    [ -e "$f" ] && { echo "fuzz finding: $f (log: $dir/fuzz.log); once fixed, save it in $saved/regressions/"; failed=1; }
  done
done
exit "${failed:-0}"
