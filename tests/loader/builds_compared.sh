# shellcheck shell=bash
# shellcheck disable=SC2154  # $native and $work are the sourcing test's
# Sourced by the tests that run another build of the loader headless (the
# web's under node, Windows' under Wine) against the native one: for each
# emulator the frame, DAC and pictures at retraces of both scenes, the final
# text screen, the trace of DAC uploads, retraces and mode sets, the sound as
# WAV, the exit code and the messages, byte for byte; a setting that neither
# build accepts is refused alike.
#   compare_builds LABEL: with $native and $work set, and a function
#   `other DIR OPL` that runs the other build as `run DIR OPL COMMAND...`
#   runs a program; with pictures_differ=1 the native run's PNG files are
#   left out (the other build draws none of its own). Exits with the result.

# run DIR OPL COMMAND...: the run's exit code and messages beside its files.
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

compare_builds() {
  local label=$1 failed=0 opl
  for opl in ym3812 nuked opl3; do
    run "$work/$opl/native" "$opl" "$native"
    other "$work/$opl/other" "$opl"
    [ "${pictures_differ:-0}" = 1 ] && find "$work/$opl/native/files" -name '*.png' -delete
    if ! diff -r "$work/$opl/native" "$work/$opl/other" >"$work/$opl.diff"; then
      echo "FAIL PC_OPL=$opl: the $label run differs from the native one" >&2
      head -20 "$work/$opl.diff" >&2
      failed=1
    fi
    if [ "$opl" = opl3 ]; then
      [ "$(cat "$work/$opl/native/exit")" != 0 ] || { echo "FAIL: PC_OPL=opl3 was accepted" >&2; failed=1; }
    else
      local frames=("$work/$opl/native/files"/*.frame)
      [ ${#frames[@]} = 4 ] && [ -f "${frames[0]}" ] && [ -s "$work/$opl/native/files/song.wav" ] &&
        [ -s "$work/$opl/native/files/trace.txt" ] || {
        echo "FAIL PC_OPL=$opl: the native run left no frames, sound or trace" >&2
        failed=1
      }
    fi
  done
  [ "$failed" -eq 0 ] && echo "the $label loader's frames, DAC, text screen, trace, sound and messages equal the native ones"
  exit "$failed"
}
