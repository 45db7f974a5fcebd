#!/bin/bash
# mvt-appgen.exe run headless under Wine against the native appgen: for
# every key script of the end-to-end runs, the same exit code, messages,
# application file and snapshots (their text, screen bytes and pictures,
# one after every line of keys), byte for byte.
# Usage: appgen_runs.sh NATIVE_APPGEN WINDOWS_APPGEN_EXE FIXTURES
set -eu
native=$(realpath "$1") windows=$(realpath "$2") fixtures=$(realpath "$3")
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
# The native program under the Windows one's name, which its messages carry.
ln -s "$native" "$work/mvt-appgen"
native=$work/mvt-appgen

# shellcheck source=tests/appgen/builds_compared.sh
source "$here/../appgen/builds_compared.sh"
other() { run "$1" wine "$windows"; }
compare_builds Windows
