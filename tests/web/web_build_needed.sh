#!/bin/bash
# Runs a test of the web build, or skips it (77) where that build is missing:
# ./dev web and ./dev test make it in the native build's web/ folder.
# Usage: web_build_needed.sh WEB_BUILD COMMAND...
set -eu
web=$1
shift
for file in appgen/appgen.js loader/loader.js site/appgen.js site/loader.js; do
  [ -f "$web/$file" ] || { echo "No web build in $web (no $file): ./dev web makes it" >&2; exit 77; }
done
exec "$@"
