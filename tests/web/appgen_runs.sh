#!/bin/bash
# The web build of appgen, run headless under node, against the native
# appgen: for every key script of the end-to-end runs, the same exit code,
# messages, application file and snapshots (one after every line of keys),
# byte for byte.  Usage: appgen_runs.sh NATIVE_APPGEN WEB_APPGEN_JS FIXTURES
set -eu
native=$(realpath "$1") web=$(realpath "$2") fixtures=$(realpath "$3")
command -v emcc >/dev/null && command -v node >/dev/null || { echo "emscripten is not installed" >&2; exit 77; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/appgen/builds_compared.sh
source "$(dirname "$0")/../appgen/builds_compared.sh"
other() { run "$1" node --no-experimental-fetch "$web"; }
# The pictures are the native build's alone; the bytes they are drawn from are compared.
pictures_differ=1
compare_builds web
