#!/usr/bin/env bash
# Makes the README's pictures from headless runs in virtual time, so that the
# same build makes the same bytes every time:
#   bench/pictures.sh BUILD [WEB_BUILD [OUT]]
# appgen's screens as a scripted applicant fills them in (bench/pictures.keys);
# the loader's two scenes at chosen frames, doubled, and the same frames as
# the terminal backend shows them at 80 x 25 and 160 x 50, the title in 16
# colours at 80 x 25, and the title scene drawn by xterm as a sixel terminal
# (where Xvfb and xterm are); with WEB_BUILD, the
# frame of the web build's own run (under node) at the 4:3 size of the page.
# OUT (default docs/pictures) receives them.
#   bench/pictures.sh --check BUILD [WEB_BUILD]
# makes them into a scratch folder instead and tells which differ from the
# committed ones (exit 1 where any does).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=$(realpath "${1:?usage: bench/pictures.sh [--check] BUILD [WEB_BUILD [OUT]]}")
web=${2:+$(realpath "$2")}
[ -z "$web" ] || [ -f "$web/loader/loader.js" ] || { echo "pictures: no web build in $web (./dev web makes it)" >&2; exit 1; }
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
if [ $check = 1 ]; then out=$work/out; else out=${3:-docs/pictures}; fi
mkdir -p "$out" "$work/appgen" "$work/loader" "$work/web"
kit=$PWD

# appgen: one snapshot per screen, each where the applicant has filled it in.
(cd "$work/appgen" && PC_BACKEND=headless PC_KEYS_FILE="$kit/bench/pictures.keys" PC_SNAPSHOT_DIR=. \
  "$build/appgen/appgen")
for screen in title applicant rolemenu question notes closing; do
  cp "$work/appgen/$screen.png" "$out/appgen-$screen.png"
done

# loader: the scroller scene at frame 730, the title scene at 1040; in a
# window doubled, in a terminal at 80 x 25 and 160 x 50.
keys='<@12s>x<@22s>x'
PC_BACKEND=headless PC_KEYS=$keys PC_SNAPSHOT_DIR="$work/loader" PC_SNAPSHOT_FRAMES=730,1040 \
  "$build/loader/loader" >/dev/null
for shot in scroller:000730:80:25 title:001040:160:50; do
  IFS=: read -r name frame columns rows <<<"$shot"
  snapshot=$work/loader/frame-$frame
  "$build/bench/mvt_frame_picture" 2 "$snapshot.frame" "$snapshot.dac" "$out/loader-$name.png"
  "$build/bench/mvt_terminal_picture" "$columns" "$rows" "$snapshot.frame" "$snapshot.dac" \
    "$out/loader-terminal-$name.png"
done
# The title scene again in an 80 x 25 terminal of the 16 basic colours, shaded.
"$build/bench/mvt_terminal_picture" --16 80 25 "$work/loader/frame-001040.frame" "$work/loader/frame-001040.dac" \
  "$out/loader-terminal-16-colours.png"

# The title scene in xterm as a sixel terminal (a VT340 with 256 colour
# registers, 110 x 40 cells of 6 x 13, the picture 640 x 480) on a virtual X
# display: the bytes the terminal backend sends for that frame, drawn by
# xterm and grabbed from the server. Left out where Xvfb, xterm, its font or
# the window tests' xdrive is missing.
# xdrive comes with the tests: from this build, else from the native build
# that the web build lies in (./dev pictures draws with the bench build,
# which has no tests).
xdrive=$build/tests/window/xdrive
[ -x "$xdrive" ] || [ -z "$web" ] || xdrive=$(dirname "$web")/tests/window/xdrive
if command -v Xvfb >/dev/null && command -v xterm >/dev/null && [ -x "$xdrive" ] &&
  [ -e /usr/share/fonts/X11/misc/6x13.pcf.gz ]; then
  "$build/bench/mvt_pixel_picture" sixel 110 40 6 13 "$work/loader/frame-001040" >"$work/title.sixel"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -1 "$work/display")
  export DISPLAY
  LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -u8 \
    -fn '-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1' -b 0 -bg black -fg white \
    -geometry 110x40+0+0 -T loader-sixel -e sh -c "cat '$work/title.sixel'; exec sleep 60" >/dev/null 2>&1 &
  "$xdrive" wait loader-sixel 10
  sleep 1
  "$xdrive" grab loader-sixel "$out/loader-xterm-sixel.png"
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  unset DISPLAY
fi

# The page: the web build's loader run headless under node, its frame 730
# drawn as the page draws it, 4:3 through the sharp scale.
if [ -n "$web" ]; then
  (cd "$work/web" && NODE_PATH=/usr/share/nodejs PC_BACKEND=headless PC_KEYS=$keys PC_SNAPSHOT_DIR=. \
    PC_SNAPSHOT_FRAMES=730 node --no-experimental-fetch "$web/loader/loader.js" >/dev/null)
  "$build/bench/mvt_frame_picture" 800x600 "$work/web/frame-000730.frame" "$work/web/frame-000730.dac" \
    "$out/web-loader.png"
fi

if [ $check = 0 ]; then
  ls -l "$out"
  exit 0
fi
differ=0
for picture in "$out"/*.png; do
  committed=docs/pictures/$(basename "$picture")
  cmp -s "$picture" "$committed" ||
    { echo "pictures: $committed is not what the build makes (./dev pictures makes it again)" >&2; differ=1; }
done
[ $differ = 0 ] && echo "pictures: the build makes every committed picture byte for byte"
exit $differ
