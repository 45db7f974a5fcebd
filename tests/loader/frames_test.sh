#!/bin/bash
# The frame and the DAC of a headless loader run at four retraces, both scenes
# and the equaliser among them, must stay those of the fixture's hashes. On a
# difference it names the snapshots that differ and keeps this run's in the
# current folder's frames-now/ to look at; with --update it writes the
# fixture anew from this run instead (tests/update_goldens.sh).
# Usage: frames_test.sh LOADER FIXTURE [--update]
set -eu
loader=$(realpath "$1") fixture=$(realpath "$2") update=${3:-}
kept=$PWD/frames-now
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
snapshots() {
  rm -f frame-*
  PC_BACKEND=headless PC_KEYS='<@8s>x<@14s>y' PC_SNAPSHOT_DIR=. PC_SNAPSHOT_FRAMES=100,300,600,820 "$@" "$loader" >/dev/null
}
# The snapshots against the fixture, what differs named ($1: which run).
check() {
  local differing
  differing=$(sha256sum -c "$fixture" 2>/dev/null | grep -v ': OK$' || true)
  [ -z "$differing" ] && return 0
  echo "The snapshots $1 differ from $fixture:"
  echo "$differing" | sed 's/^/  /'
  rm -rf "$kept" && mkdir -p "$kept" && cp frame-* "$kept/"
  echo "This run's snapshots are in $kept; if the change is intended: tests/update_goldens.sh"
  echo "(see $(dirname "$fixture")/README.md)"
  exit 1
}
snapshots env
if [ "$update" = --update ]; then
  # The frames and DACs, by name (the pictures are made from them).
  printf '%s\n' frame-*.dac frame-*.frame | sort | xargs sha256sum > "$fixture"
  exit 0
fi
check "of a run"
# The same with the sound recorded: the music then makes its samples, which
# change nothing on the screen.
snapshots env PC_WAV=song.wav
[ -s song.wav ] || { echo "no song.wav written"; exit 1; }
check "of a run with its sound recorded"
