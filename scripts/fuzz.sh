#!/usr/bin/env bash
# Coverage-guided fuzzing of the input parsers under ASan+UBSan with clang's
# libFuzzer: pictures, sounds, the resource pack and the settings file.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Seeds come from the test data and small files made here; findings land in
# build-fuzz/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(picture sound pack settings)
mkdir -p "$out"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root"
       $(pkg-config --cflags sdl2 libzip libmpg123 stb libpng libjpeg))
libs=($(pkg-config --libs sdl2 libzip libmpg123 stb libpng libjpeg))
declare -A units=(
  [picture]="engine/picture.cpp"
  [sound]="engine/audio_decode.cpp"
  [pack]="engine/pack.cpp engine/platform.cpp"
  [settings]="engine/profile.cpp engine/platform.cpp"
)

seed() {  # target folder
  case $1 in
    picture)
      /usr/bin/python3 - "$2" <<'PY'
import sys
from PIL import Image
d = sys.argv[1]
im = Image.new('RGBA', (9, 7), (10, 200, 30, 128))
im.save(d + '/a.png'); im.convert('P').save(d + '/p.png'); im.convert('L').save(d + '/l.png')
im.convert('RGB').save(d + '/a.jpg'); im.convert('RGB').save(d + '/p.jpg', progressive=True)
PY
      ;;
    sound) cp "$root"/tests/engine_audio/data/* "$2"/ ;;
    pack)
      (cd "$2" && printf 'hello pack' > h.txt && printf x > t.txt && zip -q -P secretpassword seed.zip h.txt t.txt \
        && zip -q seed-plain.zip h.txt && rm h.txt t.txt) ;;
    settings)
      printf '[A]\r\nX=1\r\n[\xB0\xB4\xBC\xFC]\nBomb=88\rHyper=16\n' > "$2/crlf.ini"
      printf '\xEF\xBB\xBF; c\n[B]\nY=2' > "$2/bom.ini" ;;
  esac
}

for t in "${targets[@]}"; do
  mkdir -p "$out/$t/corpus" "$out/$t/seeds"
  [ -n "$(ls -A "$out/$t/seeds")" ] || seed "$t" "$out/$t/seeds"
  read -r -a sources <<< "${units[$t]}"
  clang++ "${flags[@]}" "$root/tools/fuzz/$t.cpp" "$root/tools/fuzz/support.cpp" \
    "${sources[@]/#/$root/}" "${libs[@]}" -o "$out/$t/fuzz"
  echo "== $t: ${seconds}s"
  # libzip 1.7.3 leaks a few hundred bytes on some failed opens of a damaged
  # entry, inside the library; the pack remembers damage so it happens once.
  printf 'leak:libzip.so\n' > "$out/lsan.supp"
  (cd "$out/$t" && LSAN_OPTIONS=suppressions="$out/lsan.supp" ./fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    corpus seeds 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done|crash-|timeout-' || true)
  for f in "$out/$t"/crash-* "$out/$t"/timeout-* "$out/$t"/oom-* "$out/$t"/leak-*; do
    [ -e "$f" ] && { echo "fuzz finding: $f"; failed=1; }
  done
done
exit "${failed:-0}"
