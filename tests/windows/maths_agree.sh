#!/bin/bash
# The maths the Windows build links (musl's sin, pow and log10) gives the
# tables of the YM3812 emulation and the loader's bar positions (every
# 16-bit frame count) exactly as the host's C library does: the same program
# built by the Windows build (run under Wine; what it computes is its own
# code's, not Wine's) and here with the host's, its output compared.
# Usage: maths_agree.sh WINDOWS_BUILD
set -eu
windows=$(realpath "$1")
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
adplug=$windows/adplug/debian/src/adplug/src
exe=$windows/pc/windows/maths_tables.exe
[ -f "$exe" ] && [ -f "$adplug/fmopl.c" ] || { echo "No $exe: ./dev windows builds it" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
gcc -O2 -ffp-contract=off -w -I"$adplug" -DFMOPL_C="\"$adplug/fmopl.c\"" "$here/maths_tables.c" -o "$work/host" -lm
"$work/host" >"$work/host.txt"
wine "$exe" | sed 's/\r$//' >"$work/windows.txt"
lines=$(wc -l <"$work/host.txt")
[ "$lines" -gt 65536 ] || { echo "FAIL: only $lines numbers" >&2; exit 1; }
cmp "$work/host.txt" "$work/windows.txt" || { echo "FAIL: the Windows build's maths gives other tables" >&2; exit 1; }
echo "the Windows build's maths and the host's agree on all $lines numbers"
