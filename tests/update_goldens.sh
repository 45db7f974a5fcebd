#!/bin/bash
# Writes the golden files anew from a build's loader, for a change to what
# the loader shows or traces that is intended: the frame and DAC hashes
# (tests/loader/fixtures/frames.sha256) and the trace
# (tests/pc/fixtures/loader.trace). Review the difference (git diff) before
# committing it.
# Usage: tests/update_goldens.sh [BUILD_DIR]   (default: build)
set -eu
tests=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
build=$(realpath "${1:-$tests/../build}")
loader=$build/loader/loader
[ -x "$loader" ] || { echo "no loader in $build: build it first (cmake --build --preset default)" >&2; exit 1; }
bash "$tests/loader/frames_test.sh" "$loader" "$tests/loader/fixtures/frames.sha256" --update
bash "$tests/pc/trace_test.sh" "$loader" "$tests/pc/fixtures/loader.trace" --update
git -C "$tests/.." status --short -- tests/loader/fixtures tests/pc/fixtures
