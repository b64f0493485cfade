#!/usr/bin/env bash
# The one list of Debian packages the project needs to build, test and play.
# Installs what is missing when run as root; otherwise prints the command and fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev zlib1g-dev libmd-dev
  xvfb xauth xdotool
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev libstb-dev glslang-dev glslang-tools libspirv-cross-c-shared-dev
  libopenal-dev libsndfile1-dev libmpg123-dev sox lame
  libfreetype-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libswresample-dev
  clang-16 libclang-rt-16-dev
)

# One query for the whole list (a query a package costs a second in all).
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
