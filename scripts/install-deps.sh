#!/usr/bin/env bash
# Installs every Debian 12 package the gallery needs to build, run and be tested.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  # the program
  qt6-base-dev qt6-base-dev-tools libgl-dev zlib1g-dev libsdl2-dev libmpg123-dev libglib2.0-dev
  libjpeg62-turbo-dev
  libx11-dev
  # fonts standing in for "Arial Black" and "MS Sans Serif"
  fonts-lato fonts-liberation2 fontconfig
  # asset generator
  libmp3lame-dev
  # tests and measuring
  xvfb xauth xdotool x11-utils imagemagick libbenchmark-dev valgrind
  desktop-file-utils appstream mpg123 sox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
