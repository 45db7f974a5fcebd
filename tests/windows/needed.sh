#!/bin/bash
# Runs a test of the Windows build, or skips it (77) where that build or
# Wine is missing: ./dev windows and ./dev test make it in build-windows/
# where mingw-w64 is installed.
# Usage: needed.sh WINDOWS_BUILD COMMAND...
set -eu
windows=$1
shift
command -v wine >/dev/null || { echo "Wine is not installed (./dev deps installs it)" >&2; exit 77; }
for file in appgen/mvt-appgen.exe loader/mvt-loader.exe; do
  [ -f "$windows/$file" ] || { echo "No Windows build in $windows (no $file): ./dev windows makes it" >&2; exit 77; }
done
exec "$@"
