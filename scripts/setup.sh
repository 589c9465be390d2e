#!/usr/bin/env bash
# Installs every Debian package Glimmerak needs to build, run and test.
# As root it installs what is missing without questions; as another user it
# prints the one apt-get line to run.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ clang lld llvm-14 libclang-rt-14-dev pkg-config git python3 ccache
  # libraries
  libsdl2-dev libsdl2-ttf-dev libssl-dev zlib1g-dev libarchive-dev liblzma-dev
  libfluidsynth-dev fluid-soundfont-gm libasound2-dev fonts-dejavu-core
  # the launcher's Japanese, Chinese and Korean text
  fonts-droid-fallback
  # tests and benchmarks (libxtst6: the tests type into the program's window)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst6
  # the desktop's file dialogs
  zenity
  # real tools that make test fixtures
  zip unzip xz-utils mtools hatari genisoimage xorriso bchunk jlha-utils unadf cpio arj 7zip libarchive-tools
  hfsutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
