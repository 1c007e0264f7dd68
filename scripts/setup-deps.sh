#!/usr/bin/env bash
# Installs the Debian packages the build, the asset generator and the tests need,
# only when some are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libzip-dev zlib1g-dev libstb-dev libmpg123-dev libpng-dev libjpeg62-turbo-dev
  libgtest-dev
  xvfb xauth zip unzip
  python3 python3-pil python3-numpy python3-mido fluidsynth timgm6mb-soundfont vorbis-tools lame sox fonts-dejavu-core
  clang libclang-rt-dev
  dpkg-dev librsvg2-bin appstream desktop-file-utils
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
