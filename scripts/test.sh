#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a release build with
# the generated pack, then an AddressSanitizer + UBSan build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup-deps.sh"

run_suite() {
  local dir="$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Tests that draw need a display; Xvfb gives them one.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=Release
# The browser build against the release build, in headless Chromium
# (KESTRELUNE_WEB_TEST=0 leaves it out).
if [ "${KESTRELUNE_WEB_TEST:-1}" != 0 ]; then
  "$root/scripts/web-test.sh" "$root/build"
fi
UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKESTRELUNE_SANITIZE=ON -DKESTRELUNE_ASSETS=OFF \
  -DKESTRELUNE_REAL_PACK="$root/build/orvalde.dat"
# Every saved fuzz input (tests/fuzz/) replayed through its parser, then a few
# seconds of libFuzzer per parser; fails on a crash, hang, OOM or leak.
"$root/scripts/fuzz.sh" 5
echo "All tests passed."
