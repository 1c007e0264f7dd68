#!/usr/bin/env bash
# The Debian package as a player gets it: built by CPack from this build, its
# desktop entry and metainfo passing their validators, unpacked into a scratch
# root, where the installed program answers --version and starts without a
# display through the launcher the menu entry runs.
# Usage: package.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$(readlink -f "$1")
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(readlink -f "$scratch")

fail() { echo "package: $*" >&2; exit 1; }

# The package target without rebuilding everything: the test runs after the build.
rm -f "$build"/kestrelune_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/kestrelune_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kestrelune_*.deb in $build, found: ${debs[*]}"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
grep -q '^ Package: kestrelune$' <<<"$info" || fail "not the kestrelune package:\n$info"
grep -q '^ Section: games$' <<<"$info" || fail "package not in the games section"
grep -q '^ Depends: .*libsdl2' <<<"$info" || fail "package does not depend on SDL2:\n$info"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for f in usr/bin/kestrelune usr/bin/kestrelune-launch usr/share/kestrelune/orvalde.dat \
         usr/share/applications/kestrelune.desktop \
         usr/share/metainfo/io.github.kestrelune.kestrelune.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/kestrelune.svg \
         usr/share/man/man6/kestrelune.6.gz usr/share/man/man6/kestrelune-launch.6.gz; do
    [ -e "$root/$f" ] || fail "not in the package: $f"
done
for size in 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/kestrelune.png"
    [ -f "$icon" ] || fail "no ${size}px icon"
    python3 - "$icon" "$size" <<'PY' || fail "the ${size}px icon is not a ${size}x${size} PNG"
import struct, sys
head = open(sys.argv[1], "rb").read(24)
size = int(sys.argv[2])
sys.exit(0 if head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (size, size) else 1)
PY
done
gzip -t "$share/man/man6/kestrelune.6.gz" || fail "the manual page is not a gzip file"

desktop-file-validate "$share/applications/kestrelune.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/io.github.kestrelune.kestrelune.metainfo.xml" ||
    fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root/usr" || fail "appstreamcli validate-tree"

version=$("$root/usr/bin/kestrelune" --version)
[[ $version =~ ^kestrelune\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $version"
[ "$("$root/usr/bin/kestrelune-launch" --version)" = "$version" ] || fail "the launcher's --version differs"

# A start as from the menu entry (its Exec line), on the test's display (the
# suite runs under Xvfb; the game refuses drivers that show nothing): the game
# makes its data folder, opens its window, loads the pack and keeps running
# until it is stopped (at most 30 s are given to the start).
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/kestrelune.desktop")
[ "$exec_line" = kestrelune-launch ] || fail "the menu entry runs $exec_line"
data="$scratch/xdg/kestrelune"
[ -n "${DISPLAY:-}" ] || fail "the start needs a display (run the suite under xvfb-run)"
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER CI=1 XDG_DATA_HOME="$scratch/xdg" SDL_AUDIODRIVER=dummy \
    PATH="$root/usr/bin:$PATH" "$exec_line" >"$scratch/game.out" 2>&1 &
game=$!
started=
for _ in $(seq 1 300); do
    if ! kill -0 "$game" 2>/dev/null; then
        wait "$game" && rc=0 || rc=$?
        cat "$scratch/game.out" >&2
        fail "the installed game stopped by itself (status $rc)"
    fi
    # The settings file is made after the pack is attached and the window opened.
    if [ -f "$data/按键设置.ini" ]; then
        started=1
        break
    fi
    sleep 0.1
done
sleep 1
kill -0 "$game" 2>/dev/null || { cat "$scratch/game.out" >&2; fail "the installed game stopped after its start"; }
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
[ -n "$started" ] || { cat "$data/kestrelune.log" >&2 2>/dev/null || true; fail "the installed game did not start within 30 s"; }
[ "$(readlink -f "$data/orvalde.dat")" = "$(readlink -f "$share/kestrelune/orvalde.dat")" ] ||
    fail "the data folder's pack is not the installed one"
rm -rf "$scratch"
