#!/bin/bash
# mvt-appgen.exe as a door under Wine, played by the door's socket harness
# (tests/door/door_run.py) as a caller on Windows: over the socket a board's
# launcher (door_launcher.exe, of the Windows build) accepts and hands over
# inherited, or over pipes; the files must be the native program's from the
# same keys.
# Usage: door_runs.sh NATIVE_APPGEN WINDOWS_BUILD FIXTURES SCENARIO
set -eu
native=$(realpath "$1") windows=$(realpath "$2") fixtures=$(realpath "$3") scenario=$4
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
launcher=$windows/pc/windows/door_launcher.exe
[ -f "$launcher" ] || { echo "No $launcher: ./dev windows builds it" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
cd "$work"
python3 "$here/../door/door_run.py" --windows "$launcher" "$windows/appgen/mvt-appgen.exe" "$native" "$fixtures" \
  "$scenario"
