#!/bin/bash
# The web build of the loader, run headless under node, against the native
# loader: for each emulator the frame and DAC at retraces of both scenes,
# the final text screen, the sound as WAV, the exit code and the messages,
# byte for byte; a bad setting is refused alike.
# Usage: loader_runs.sh NATIVE_LOADER WEB_LOADER_JS
set -eu
native=$(realpath "$1") web=$(realpath "$2")
command -v emcc >/dev/null && command -v node >/dev/null || { echo "emscripten is not installed" >&2; exit 77; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run DIR OPL COMMAND...
run() {
  local dir=$1 opl=$2
  shift 2
  mkdir -p "$dir/files"
  local code=0
  (cd "$dir/files" && PC_BACKEND=headless PC_OPL=$opl PC_KEYS='<@8s>x<@14s>y' PC_SNAPSHOT_DIR=. \
     PC_SNAPSHOT_FRAMES=100,300,600,820 PC_WAV=song.wav "$@" >/dev/null 2>"$dir/stderr") || code=$?
  echo "$code" >"$dir/exit"
}

failed=0
# The two emulators, and a setting that neither build accepts.
for opl in ym3812 nuked opl3; do
  run "$work/$opl/native" "$opl" "$native"
  run "$work/$opl/web" "$opl" node --no-experimental-fetch "$web"
  # The pictures are the native build's alone; the bytes they are drawn from are compared.
  find "$work/$opl/native/files" -name '*.png' -delete
  if ! diff -r "$work/$opl/native" "$work/$opl/web" >"$work/$opl.diff"; then
    echo "FAIL PC_OPL=$opl: the web run differs from the native one" >&2
    head -20 "$work/$opl.diff" >&2
    failed=1
  fi
  if [ "$opl" = opl3 ]; then
    [ "$(cat "$work/$opl/native/exit")" != 0 ] || { echo "FAIL: PC_OPL=opl3 was accepted" >&2; failed=1; }
  else
    frames=("$work/$opl/native/files"/*.frame)
    [ ${#frames[@]} = 4 ] && [ -f "${frames[0]}" ] && [ -s "$work/$opl/native/files/song.wav" ] || {
      echo "FAIL PC_OPL=$opl: the native run left no frames or sound" >&2
      failed=1
    }
  fi
done
[ "$failed" -eq 0 ] && echo "the web loader's frames, DAC, text screen and sound equal the native ones"
exit "$failed"
