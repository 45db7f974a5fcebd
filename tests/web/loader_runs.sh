#!/bin/bash
# The web build of the loader, run headless under node, against the native
# loader (tests/loader/builds_compared.sh says what is compared).
# Usage: loader_runs.sh NATIVE_LOADER WEB_LOADER_JS
set -eu
native=$(realpath "$1") web=$(realpath "$2")
command -v emcc >/dev/null && command -v node >/dev/null || { echo "emscripten is not installed" >&2; exit 77; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/loader/builds_compared.sh
source "$(dirname "$0")/../loader/builds_compared.sh"
other() { run "$1" "$2" node --no-experimental-fetch "$web"; }
# The pictures are the native build's alone; the bytes they are drawn from are compared.
pictures_differ=1
compare_builds web
