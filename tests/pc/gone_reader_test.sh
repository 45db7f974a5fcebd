#!/bin/bash
# A pipe whose reader goes away: the run ends with "cannot write", the file
# and the reason, and exit code 2, not silently by SIGPIPE.
# Usage: gone_reader_test.sh LOADER APPGEN
set -u
loader=$(realpath "$1") appgen=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

# expect NAME COMMAND...: the command's output goes to a reader that takes
# ten bytes and leaves; far more than a pipe holds is written.
expect() {
  local name=$1
  shift
  "$@" 2>err | head -c 10 >/dev/null
  local code=${PIPESTATUS[0]}
  if [ "$code" != 2 ] || ! grep -q "cannot write /dev/stdout" err; then
    echo "FAIL: $name: exit code $code, told: $(cat err)"
    failures=$((failures + 1))
  fi
}

expect "the loader's trace" env PC_BACKEND=headless PC_KEYS='<@30s>x<@40s>y' PC_TRACE=/dev/stdout "$loader"
expect "the loader's sound" env PC_BACKEND=headless PC_KEYS='<@2s>x<@3s>y' PC_WAV=/dev/stdout "$loader"
expect "appgen's trace" env PC_BACKEND=headless PC_KEYS='<@3s>x<Enter>' PC_TRACE=/dev/stdout "$appgen"
[ $failures = 0 ] && echo "PASS"
