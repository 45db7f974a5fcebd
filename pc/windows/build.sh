#!/bin/bash
# Builds the programs for 64-bit Windows with mingw-w64, the converters taken
# from a native build: first SDL2 and libpng for the target (libraries/),
# then the kit against them, then its zip.
# Usage: pc/windows/build.sh NATIVE_BUILD WINDOWS_BUILD
set -eu
native=$(realpath "$1") windows=$2
source=$(CDPATH='' cd -- "$(dirname -- "$0")/../.." && pwd)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "mingw-w64 is not installed (./dev windows installs it)" >&2
  exit 1
fi
# The Windows build is compared with its native build, so it takes that
# build's upload details alone, whatever the environment says.
# shellcheck source=cmake/upload_settings.sh
source "$source/cmake/upload_settings.sh"
unset "${upload_setting_names[@]}"
upload_settings_from "$native"
toolchain=$source/pc/windows/toolchain.cmake
mkdir -p "$windows"
windows=$(realpath "$windows")
cmake -S "$source/pc/windows/libraries" -B "$windows/libraries" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
cmake --build "$windows/libraries"
cmake -S "$source" -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DMVT_WERROR=ON -DCMAKE_PREFIX_PATH="$windows/libraries/prefix" -DMVT_HOST_TOOLS="$native/tools" \
  "${upload_settings[@]}" >/dev/null
cmake --build "$windows"
