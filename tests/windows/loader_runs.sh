#!/bin/bash
# mvt-loader.exe run headless under Wine against the native loader
# (tests/loader/builds_compared.sh says what is compared).
# Usage: loader_runs.sh NATIVE_LOADER WINDOWS_LOADER_EXE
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

# shellcheck source=tests/loader/builds_compared.sh
source "$here/../loader/builds_compared.sh"
other() { run "$1" "$2" wine "$windows"; }
compare_builds Windows
