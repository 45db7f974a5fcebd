#!/usr/bin/env bash
# Runs an authoring script in a fresh folder and compares what it writes with
# the committed files, byte for byte: the pictures, the song and the loader's
# shapes must be what their scripts make. Skipped (77) without Python.
#   authored.sh SCRIPT FILE...
# The script is given the fresh copy of the first FILE as its argument (the
# scripts that write one file take its path; the screens' composer writes
# every screen into the folder it runs in).
set -euo pipefail
script=$1
shift
if ! command -v python3 >/dev/null; then
  echo "python3 not found: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No byte-code caches beside the scripts in the source tree.
(cd "$work" && PYTHONDONTWRITEBYTECODE=1 python3 "$script" "$work/$(basename "$1")" >/dev/null)
status=0
for file in "$@"; do
  if ! cmp "$file" "$work/$(basename "$file")"; then
    echo "$(basename "$script") no longer writes $file as committed"
    status=1
  fi
done
exit $status
