#!/usr/bin/env bash
# Records the mixer's output while the runner's pilot plays stage 1 from the
# title to its stage clear, three times: as it is, music only (SE=0) and
# effects only (BGM=0); then reports with sox the peak, the clipped samples
# and the stereo difference of the whole mix, and the effects' level against
# the music's (RMS over both sides, which a constant-power pan leaves alone).
#   [BACKEND=sdl|headless] scripts/measure-audio.sh [REPLAY [PACK [OUTDIR [FRAMES]]]]
# sdl (the default) plays through SDL's disk audio driver under xvfb-run, in
# real time (about 2.5 min a run): on a busy machine the game falls behind
# the sound card's clock and the effects thin out against the music.
# headless writes the mixer's output frame by frame (--audio-out): the exact
# sound of the run, in seconds. Needs sox.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=${1:-$root/build/kestrelune-replay}
pack=${2:-$root/build/orvalde.dat}
out=${3:-$root/build/audio-measure}
frames=${4:-7900}
mkdir -p "$out"

record() {  # name BGM SE
  local dir=$out/$1
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$pack" "$dir/orvalde.dat"
  "$replay" --workdir "$dir" --frames 1 > /dev/null  # writes the default settings file
  LC_ALL=C sed -i -e "s/^BGM=.*/BGM=$2/" -e "s/^SE=.*/SE=$3/" "$dir"/*.ini
  local run=(--workdir "$dir" --frames "$frames" --seed 11 --input "$root/tests/replays/fullrun.txt" --pilot
             --keep-lives --state)
  if [ "${BACKEND:-sdl}" = sdl ]; then
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/mix.raw" xvfb-run -a "$replay" "${run[@]}" --backend sdl \
      > "$dir/state.txt"
  else
    "$replay" "${run[@]}" --audio-out "$dir/mix.raw" > "$dir/state.txt"
  fi
}

raw=(-t raw -r 44100 -e floating-point -b 32 -c 2 -L)
level() {  # file [effect...]: the RMS level in dB of the (mixed down) signal
  sox "${raw[@]}" "$1" -n "${@:2}" stats 2>&1 | awk '/^RMS lev dB/ {print $4; exit}'
}

record mix 100 100
record music 100 0
record effects 0 100

mix=$out/mix/mix.raw
peak=$(sox "${raw[@]}" "$mix" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4; exit}')
clipped=$("${PYTHON:-/usr/bin/python3}" -c "import numpy as n, sys; x = n.fromfile(sys.argv[1], '<f4'); print(int((abs(x) >= 1.0).sum()), len(x))" "$mix")
mid=$(level "$mix" remix 1v0.5,2v0.5)
side=$(level "$mix" remix 1v0.5,2v-0.5)
music=$(level "$out/music/mix.raw")
effects=$(level "$out/effects/mix.raw")
echo "seconds=$(awk -v n="$(stat -c %s "$mix")" 'BEGIN {printf "%.1f", n / 8 / 44100}')"
echo "peak_dBFS=$peak"
echo "clipped_samples=${clipped% *} of ${clipped#* }"
echo "mid_rms_dB=$mid side_rms_dB=$side"
echo "music_rms_dB=$music effects_rms_dB=$effects"
echo "effects_minus_music_dB=$(awk -v e="$effects" -v m="$music" 'BEGIN {printf "%.1f", e - m}')"
