#!/usr/bin/env bash
# Coverage-guided fuzzing of the input parsers under ASan+UBSan with clang's
# libFuzzer: pictures, sounds, the font description, the resource pack and the
# settings file, the replay file, the records file; and the settings' values through the options screen (the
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
mkdir -p "$out"

# The targets are built by the project's own CMake, with clang, so each links
# exactly the units it reaches.
all_targets=()
for f in "$root"/tools/fuzz/*.cpp; do
  name=$(basename "$f" .cpp)
  [ "$name" = support ] || all_targets+=("$name")
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [ -f "$root/tools/fuzz/$t.cpp" ] && [ "$t" != support ] || { echo "fuzz.sh: no target '$t'" >&2; exit 2; }
done
CC=clang CXX=clang++ cmake -S "$root" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRELUNE_FUZZ=ON -DKESTRELUNE_SANITIZE=ON -DKESTRELUNE_ASSETS=OFF > /dev/null
cmake --build "$out/build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Inputs may grow to this size; sounds up to the longest generated track, so
# whole tracks are decoded and seeked through.
declare -A max_len=([sound]=4194304)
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
  saved=$root/tests/fuzz/$t
  dir=$out/$t
  mkdir -p "$dir/corpus"
  # Findings of an earlier run are kept, but only this run's fail it.
  for f in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-*; do
    [ -e "$f" ] && mkdir -p "$dir/earlier" && mv "$f" "$dir/earlier/"
  done
  cp "$out/build/fuzz_$t" "$dir/fuzz"
  read -r -a target_limits <<< "${extra_limits[$t]:-}"

  mapfile -t inputs < <(find "$saved" -type f ! -name '.*' | sort)
  echo "== $t: replaying ${#inputs[@]} saved inputs"
  if ! (cd "$dir" && ./fuzz "${limits[@]}" "${target_limits[@]}" -artifact_prefix="$dir/" "${inputs[@]}" > replay.log 2>&1); then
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
  (cd "$dir" && ./fuzz -max_total_time="$seconds" "${limits[@]}" "${target_limits[@]}" -max_len="${max_len[$t]:-65536}" \
    -print_final_stats=1 -artifact_prefix="$dir/" corpus "$saved" "${extra[@]}" > fuzz.log 2>&1) || true
  grep -E 'stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|Done|crash-|timeout-|oom-|leak-' \
    "$dir/fuzz.log" || true
  for f in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-*; do
    [ -e "$f" ] && { echo "fuzz finding: $f (log: $dir/fuzz.log); once fixed, save it in $saved/regressions/"; failed=1; }
  done
done
exit "${failed:-0}"
