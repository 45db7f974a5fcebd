#!/bin/bash
# PC_TRACE's lines for a short headless loader run must stay byte for byte
# those of the fixture: scripts that read traces depend on them.
# Usage: trace_test.sh LOADER FIXTURE
set -eu
loader=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
PC_BACKEND=headless PC_KEYS='<@0.3s>x<@0.4s>y' PC_TRACE=run.trace "$loader" >/dev/null
cmp run.trace "$fixture"
