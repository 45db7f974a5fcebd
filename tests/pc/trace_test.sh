#!/bin/bash
# PC_TRACE's lines for a short headless loader run must stay byte for byte
# those of the fixture: scripts that read traces depend on them. On a
# difference it shows the first lines that differ; with --update it writes
# the fixture anew from this run instead (tests/update_goldens.sh).
# Usage: trace_test.sh LOADER FIXTURE [--update]
set -eu
loader=$(realpath "$1") fixture=$(realpath "$2") update=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
PC_BACKEND=headless PC_KEYS='<@0.3s>x<@0.4s>y' PC_TRACE=run.trace "$loader" >/dev/null
if [ "$update" = --update ]; then
  cp run.trace "$fixture"
  exit 0
fi
cmp -s run.trace "$fixture" && exit 0
echo "The trace differs from $fixture; its first difference (- the fixture, + this run):"
diff -U2 "$fixture" run.trace | sed -n '3,/^@@/p' | sed '$ { /^@@/d }' | head -20
echo "If the change is intended: tests/update_goldens.sh (see $(dirname "$fixture")/README.md)"
exit 1
