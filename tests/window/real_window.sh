#!/usr/bin/env bash
# The window backend in a real window on a virtual X display: the fixture
# program's picture grabbed from the X server, keys sent through X, Print
# Screen's PNG, the banner and credit lines echoed to the terminal, and the
# ways a window ends: its close button, destroyed by another client, and the
# display server gone (last, as it takes the display with it). The pictures
# go through the window's own shared memory where the server has it, and
# through SDL's window surface on a server without it.
# usage: real_window.sh WINDOW_DEMO XDRIVE WORKDIR
set -uo pipefail
demo=$1 xdrive=$2 work=$3
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" || exit 1

# start_xvfb NAME [ARGS...]: a display of our own, its number chosen by the
# server itself (-displayfd), so that runs side by side never take the same
# one; sets $display_number once the server is ready, $server_pid at once.
start_xvfb() {
  local name=$1
  shift
  : >"$work/$name.display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/$name.display" >"$work/$name.log" 2>&1 &
  server_pid=$!
  display_number=
  for _ in $(seq 100); do
    display_number=$(head -1 "$work/$name.display")
    [ -n "$display_number" ] && return 0
    sleep 0.1
  done
  echo "FAIL: Xvfb did not start: $(cat "$work/$name.log")"
  exit 1
}
start_xvfb xvfb
xvfb=$server_pid
display=$display_number
demoPid=
cleanup() {
  [ -n "$demoPid" ] && kill "$demoPid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=:$display

fail() { echo "FAIL: $*"; exit 1; }
# pixel FILE X Y: the "r g b" of one pixel of a PNG.
pixel() { "$xdrive" pixel "$@"; }
# clients DISPLAY: how many connections the X server of that display has
# (empty where ss is missing).
clients() { command -v ss >/dev/null && ss -x state established | grep -c -- "/tmp/.X11-unix/X$1 "; }
# screenshot_in DIR W H: Print Screen's PNG of the picture at W x H, once saved.
screenshot_in() {
  local found=
  for _ in $(seq 30); do
    found=$(ls "$1"/window_demo-*-"$2x$3".png 2>/dev/null | head -1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}
# same_picture NAME GRAB DIR W H: Print Screen's picture (the one the scaler
# made) is what the server shows in a W x H window, and the rest is black.
same_picture() {
  local name=$1 grab=$2 dir=$3 area scaled
  area=$("$xdrive" area "$4" "$5")
  set -- $area
  scaled=$(screenshot_in "$dir" "$3" "$4")
  [ -n "$scaled" ] || fail "$name: Print Screen saved no $3 x $4 PNG"
  "$xdrive" within "$grab" "$scaled" "$1" "$2" || fail "$name: the window does not show the scaled picture"
  if [ "$1" -gt 0 ]; then [ "$(pixel "$grab" 0 0)" = "0 0 0" ] || fail "$name: the left edge is $(pixel "$grab" 0 0)"; fi
}

# run NAME ARGS...: starts the demo in the background, its output in NAME.out
# and NAME.err; then waits for its window.
run() {
  local name=$1
  shift
  "$demo" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  demoPid=$!
  "$xdrive" wait window_demo 10 || fail "$name: no window"
}
# ended NAME CODE: the demo ends within 3 s with exit code CODE.
ended() {
  for _ in $(seq 30); do kill -0 $demoPid 2>/dev/null || break; sleep 0.1; done
  kill -0 $demoPid 2>/dev/null && fail "$1: the program goes on"
  wait $demoPid
  local code=$?
  demoPid=
  [ $code -eq $2 ] || fail "$1: exit code $code: $(cat "$work/$1.err")"
}

# First run: picture, Print Screen, keys, credit line (from column 60 of the
# bottom row: it wraps and scrolls, and is echoed whole).
export PC_CURSOR=60,25
PC_SCALE=2 PC_SCREENSHOT_DIR="$work" "$demo" >"$work/stdout.txt" 2>"$work/stderr.txt" &
demoPid=$!
"$xdrive" wait window_demo 10 || fail "no window"
sleep 0.5
"$xdrive" grab window_demo "$work/graphics.png" || fail "cannot grab the window"
# The 640 x 480 window holds the 320 x 200 grid at twice the width and 2.4
# times the height: block 17 (column 1, row 1) spans x 40..79, y 60..119.
# Its DAC entry is (1 * 4 + 3, 1 * 9, 32) -> 8-bit (28, 36, 130).
[ "$(pixel "$work/graphics.png" 60 90)" = "28 36 130" ] || fail "mode 13h block 17 is $(pixel "$work/graphics.png" 60 90)"
[ "$(pixel "$work/graphics.png" 639 479)" = "255 255 130" ] || fail "the last block is $(pixel "$work/graphics.png" 639 479)"
"$xdrive" key window_demo Print
for _ in $(seq 30); do ls "$work"/window_demo-*-640x480.png >/dev/null 2>&1 && break; sleep 0.1; done
shot=
for png in "$work"/window_demo-*.png; do
  case $png in *-640x480.png) ;; *) [ -f "$png" ] && shot=$png && break ;; esac
done
[ -n "$shot" ] || fail "Print Screen saved no PNG"
[ "$(pixel "$shot" 30 30)" = "28 36 130" ] || fail "the screenshot's block 17 is $(pixel "$shot" 30 30)"
pixel "$shot" 320 0 >/dev/null && fail "the screenshot is wider than the frame"
# And the picture as the window shows it, 640 x 480.
scaled=${shot%.png}-640x480.png
[ -f "$scaled" ] || fail "Print Screen saved no 640 x 480 PNG"
for at in "60 90" "639 479" "41 61" "100 200"; do
  [ "$(pixel "$scaled" $at)" = "$(pixel "$work/graphics.png" $at)" ] || fail "the scaled screenshot at $at is not the window's"
done
pixel "$scaled" 640 0 >/dev/null && fail "the scaled screenshot is wider than the window's picture"
same_picture "640 x 480" "$work/graphics.png" "$work" 640 480
shm_clients=$(clients $display)
# Made wider and lower by another client: the picture at its new size, with
# black beside it.
"$xdrive" resize window_demo 900 600 || fail "cannot resize the window"
sleep 0.5
"$xdrive" grab window_demo "$work/resized.png" || fail "cannot grab the resized window"
"$xdrive" key window_demo Print
same_picture "900 x 600" "$work/resized.png" "$work" 900 600
"$xdrive" key window_demo Return
sleep 0.5
"$xdrive" grab window_demo "$work/text.png" || fail "cannot grab the text screen"
# Row 1 is yellow on blue: a blank cell shows the blue of DAC entry 1.
[ "$(pixel "$work/text.png" 630 5)" = "0 0 170" ] || fail "the text background is $(pixel "$work/text.png" 630 5)"
"$xdrive" key window_demo Return
for _ in $(seq 50); do kill -0 $demoPid 2>/dev/null || break; sleep 0.1; done
wait $demoPid
code=$?
demoPid=
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/stderr.txt")"
grep -qx "Shown by the window: éß☺" "$work/stdout.txt" || fail "credit line not echoed: $(cat "$work/stdout.txt")"

[ "$(wc -l <"$work/stdout.txt")" -eq 1 ] || fail "more than the credit line echoed: $(cat "$work/stdout.txt")"

# With /#, the banner line on the DOS screen and the credit line after it are
# both echoed, in that order, the banner whole though it wrapped.
run banner /#
sleep 0.3
"$xdrive" key window_demo Return
sleep 0.3
"$xdrive" key window_demo Return
ended banner 0
printf 'Window demo banner \u2591\u2592\u2593\u2588\nShown by the window: \u00e9\u00df\u263a\n' | cmp -s - "$work/banner.out" ||
  fail "banner and credit not echoed in order: $(cat "$work/banner.out")"

# The close button, and the window destroyed by another client, end the
# program at once with exit code 0 and nothing on standard error.
run closed
"$xdrive" close window_demo
ended closed 0
# Drawn at every frame, so that the window's own connection meets it too.
run destroyed cycle
sleep 0.3
"$xdrive" destroy window_demo
ended destroyed 0
[ -s "$work/destroyed.err" ] && fail "destroyed: $(cat "$work/destroyed.err")"

# A server without shared memory: SDL's surface shows the same picture, on
# one connection less.
start_xvfb xvfb-noshm -extension MIT-SHM
noshm=$server_pid
other=$display_number
trap 'cleanup; kill $noshm 2>/dev/null' EXIT
mkdir -p "$work/noshm"
DISPLAY=:$other PC_SCALE=2 PC_SCREENSHOT_DIR="$work/noshm" run noshm
sleep 0.5
DISPLAY=:$other "$xdrive" grab window_demo "$work/noshm.png" || fail "noshm: cannot grab the window"
noshm_clients=$(clients $other)
DISPLAY=:$other "$xdrive" key window_demo Print
same_picture "without shared memory" "$work/noshm.png" "$work/noshm" 640 480
if [ -n "$shm_clients" ]; then
  [ "$shm_clients" -eq $((noshm_clients + 1)) ] ||
    fail "the window's own connection: $shm_clients connections with shared memory, $noshm_clients without"
fi
DISPLAY=:$other "$xdrive" key window_demo Return
sleep 0.3
DISPLAY=:$other "$xdrive" key window_demo Return
ended noshm 0
kill $noshm
wait $noshm 2>/dev/null

# The display server gone: the same end, with one line that says so.
run lost cycle
sleep 0.3
kill "$xvfb"
wait "$xvfb" 2>/dev/null
ended lost 0
[ "$(cat "$work/lost.err")" = "window_demo: lost the connection to the display :$display" ] ||
  fail "lost: standard error is $(cat "$work/lost.err")"
echo "real window: pictures in $work"
