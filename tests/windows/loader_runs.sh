#!/bin/bash
# mvt-loader.exe run headless under Wine against the native loader: for each
# emulator the frame, DAC and pictures at retraces of both scenes, the final
# text screen, the trace of DAC uploads, retraces and mode sets, the sound as
# WAV, the exit code and the messages, byte for byte; a bad
# setting is refused alike. Usage: loader_runs.sh NATIVE_LOADER WINDOWS_LOADER_EXE
set -eu
native=$(realpath "$1") windows=$(realpath "$2")
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
# The native program under the Windows one's name, which its messages carry.
ln -s "$native" "$work/mvt-loader"
native=$work/mvt-loader

# run DIR OPL COMMAND...
run() {
  local dir=$1 opl=$2
  shift 2
  mkdir -p "$dir/files"
  local code=0
  (cd "$dir/files" && PC_BACKEND=headless PC_OPL=$opl PC_KEYS='<@8s>x<@14s>y' PC_SNAPSHOT_DIR=. \
     PC_SNAPSHOT_FRAMES=100,300,600,820 PC_WAV=song.wav PC_TRACE=trace.txt "$@" >"$dir/stdout" 2>"$dir/stderr") || code=$?
  echo "$code" >"$dir/exit"
  # What a Windows program prints ends its lines in CR LF, as Windows' own
  # do; its files are bytes.
  sed -i 's/\r$//' "$dir/stdout" "$dir/stderr"
}

failed=0
# The two emulators, and a setting that neither build accepts.
for opl in ym3812 nuked opl3; do
  run "$work/$opl/native" "$opl" "$native"
  run "$work/$opl/windows" "$opl" wine "$windows"
  if ! diff -r "$work/$opl/native" "$work/$opl/windows" >"$work/$opl.diff"; then
    echo "FAIL PC_OPL=$opl: the Windows run differs from the native one" >&2
    head -20 "$work/$opl.diff" >&2
    failed=1
  fi
  if [ "$opl" = opl3 ]; then
    [ "$(cat "$work/$opl/native/exit")" != 0 ] || { echo "FAIL: PC_OPL=opl3 was accepted" >&2; failed=1; }
  else
    frames=("$work/$opl/native/files"/*.frame)
    [ ${#frames[@]} = 4 ] && [ -f "${frames[0]}" ] && [ -s "$work/$opl/native/files/song.wav" ] &&
      [ -s "$work/$opl/native/files/trace.txt" ] || {
      echo "FAIL PC_OPL=$opl: the native run left no frames, sound or trace" >&2
      failed=1
    }
  fi
done
[ "$failed" -eq 0 ] && echo "the Windows loader's frames, DAC, pictures, text screen, trace, sound and messages equal the native ones"
exit "$failed"
