#!/usr/bin/env bash
# Installs the Debian packages the game builds against, only those that are missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build pkg-config g++ ccache
  libsdl2-dev libepoxy-dev libglm-dev
  libopenal-dev libvorbis-dev libtheora-dev libogg-dev
  libbullet-dev libtinygltf-dev libstb-dev nlohmann-json3-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-noto-cjk
  librsvg2-dev libpolyclipping-dev libturbojpeg0-dev libpng-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
