#!/bin/bash
# Builds the programs for the web with emscripten, the converters taken from
# a native build.  Usage: pc/web/build.sh NATIVE_BUILD WEB_BUILD
set -eu
native=$(realpath "$1") web=$2
source=$(CDPATH='' cd -- "$(dirname -- "$0")/../.." && pwd)
if ! command -v emcmake >/dev/null; then
  echo "emscripten is not installed (./dev web installs it)" >&2
  exit 1
fi
# The web build is compared with its native build, so it takes that build's
# upload details alone, whatever the environment says.
# shellcheck source=cmake/upload_settings.sh
source "$source/cmake/upload_settings.sh"
unset "${upload_setting_names[@]}"
upload_settings_from "$native"
# Debian's emscripten runs its own node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$source" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMVT_WERROR=ON \
  -DMVT_HOST_TOOLS="$native/tools" "${upload_settings[@]}" >/dev/null
cmake --build "$web"
