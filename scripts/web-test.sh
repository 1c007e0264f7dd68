#!/usr/bin/env bash
# Builds the browser version and tests it in headless Chromium against the
# desktop build (tools/web/test_page.py says what is checked):
#   scripts/web-test.sh [DESKTOP_BUILD_DIR]     (default build/)
# Pictures and the report go to build-web/test/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
desktop="$(cd "${1:-$root/build}" && pwd)"
build="${KESTRELUNE_WEB_BUILD:-$root/build-web}"
page="$(KESTRELUNE_PACK="$desktop/orvalde.dat" "$root/scripts/web.sh" "$build/page" | tail -n1)"
rm -rf "$build/test"
/usr/bin/python3 "$root/tools/web/test_page.py" "$page" "$desktop" "$build/test"
