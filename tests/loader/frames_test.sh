#!/bin/bash
# The frame and the DAC of a headless loader run at four retraces, both scenes
# and the equaliser among them, must stay those of the fixture's hashes.
# Usage: frames_test.sh LOADER FIXTURE
set -eu
loader=$1 fixture=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
PC_BACKEND=headless PC_KEYS='<@8s>x<@14s>y' PC_SNAPSHOT_DIR=. PC_SNAPSHOT_FRAMES=100,300,600,820 "$loader" >/dev/null
sha256sum -c --quiet "$fixture"
# The same with the sound recorded: the music then makes its samples, which
# change nothing on the screen.
rm -f frame-*
PC_BACKEND=headless PC_KEYS='<@8s>x<@14s>y' PC_SNAPSHOT_DIR=. PC_SNAPSHOT_FRAMES=100,300,600,820 PC_WAV=song.wav \
  "$loader" >/dev/null
[ -s song.wav ] || { echo "no song.wav written"; exit 1; }
sha256sum -c --quiet "$fixture"
