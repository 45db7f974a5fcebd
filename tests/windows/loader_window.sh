#!/bin/bash
# mvt-loader.exe in a window under Wine on a virtual X display, beside the
# native loader on another: Wine's window (SDL's Win32 video
# driver, no sound device: Wine's audio drivers are off) shows the sharp
# 4:3 scale of a mode 13h picture at the PC_SCALE asked for, read back from
# the server while the program is held still; Print Screen saves the frame
# and the scaled picture; the keys end it as they end the native one, with
# the same credit line on standard output and nothing but Print Screen's
# line on standard error;
# the close button ends it too.
# Usage: loader_window.sh NATIVE_LOADER WINDOWS_LOADER_EXE XDRIVE
set -uo pipefail
native=$(realpath "$1") windows=$(realpath "$2") xdrive=$(realpath "$3")
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
work=$(mktemp -d)
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
# A server of the prefix's own with this display's desktop: no other Wine
# program of the prefix runs meanwhile (the test runs alone), so that the
# one before has gone or goes within seconds. Ended at the test's end.
wineserver -w
# Neither ALSA nor PulseAudio: WASAPI finds no endpoint, which is no sound device.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv=d"

pids=()
servers=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  wineserver -k 2>/dev/null
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# start_xvfb NAME: a display of our own, its number chosen by the server
# (-displayfd), in $display. One for each program: a window takes the
# keyboard's focus of its display when it is mapped.
start_xvfb() {
  : >"$work/$1.display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$1.display" >"$work/$1.log" 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do [ -s "$work/$1.display" ] && break; sleep 0.1; done
  [ -s "$work/$1.display" ] || fail "Xvfb did not start: $(cat "$work/$1.log")"
  display=:$(head -1 "$work/$1.display")
}
start_xvfb native
native_display=$display
start_xvfb windows
export DISPLAY=$display

# ended PID NAME: the program ends within 15 s with exit code 0 (the
# intro fades out after its last key).
ended() {
  for _ in $(seq 150); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "$2 goes on"
  wait "$1"
  local code=$?
  [ "$code" = 0 ] || fail "$2 ended with $code"
}

mkdir -p "$work/shots"
(cd "$work" && exec env DISPLAY="$native_display" PC_SCALE=2 "$native" >native.out 2>native.err) &
native_pid=$!
pids+=("$native_pid")
(cd "$work" && exec env PC_SCALE=2 PC_SCREENSHOT_DIR="$work/shots" wine "$windows" >windows.out 2>windows.err) &
windows_pid=$!
pids+=("$windows_pid")
DISPLAY=$native_display "$xdrive" wait loader 20 || fail "no native window"
native_shown=$(date +%s%N)
"$xdrive" wait mvt-loader 30 || fail "no window from mvt-loader.exe"
windows_shown=$(date +%s%N)
# key_at SHOWN SECONDS DISPLAY TITLE KEY: the key, SECONDS after that window
# was shown.
key_at() {
  local wait_ns=$(($1 + $2 * 1000000000 - $(date +%s%N)))
  [ "$wait_ns" -gt 0 ] && sleep "$((wait_ns / 1000000)).$(printf %03d $((wait_ns / 1000 % 1000)))e-3"
  DISPLAY=$3 "$xdrive" key "$4" "$5"
}
# Held still (the process stopped), the window keeps the picture last drawn:
# once the intro's first scene is up, the sharp scale of a 320 x 200 frame.
# (Before it, Wine's grey of a new window and the DOS screen; a grab may
# also meet a picture half drawn.)
colours=0
for _ in $(seq 40); do
  sleep 0.25
  kill -STOP "$windows_pid"
  "$xdrive" grab mvt-loader "$work/grab.png" || fail "cannot grab the window"
  kill -CONT "$windows_pid"
  colours=$("$xdrive" sharp "$work/grab.png" 320 200 2>"$work/sharp.err") || colours=0
  [ "$colours" -ge 8 ] && break
done
[ "$colours" -ge 8 ] || fail "the window never showed the sharp scale of a frame: $(cat "$work/sharp.err")"
"$xdrive" pixel "$work/grab.png" 639 479 >/dev/null && ! "$xdrive" pixel "$work/grab.png" 640 0 >/dev/null ||
  fail "the window is not 640 x 480 at PC_SCALE=2"
# Print Screen: the frame as it is, and the picture as the window shows it.
"$xdrive" key mvt-loader Print
for _ in $(seq 50); do ls "$work"/shots/mvt-loader-*-640x480.png >/dev/null 2>&1 && break; sleep 0.1; done
scaled=$(ls "$work"/shots/mvt-loader-*-640x480.png 2>/dev/null | head -1)
[ -n "$scaled" ] || fail "Print Screen saved no 640 x 480 PNG"
frame=${scaled%-640x480.png}.png
"$xdrive" pixel "$frame" 319 199 >/dev/null && ! "$xdrive" pixel "$frame" 320 0 >/dev/null ||
  fail "Print Screen saved no 320 x 200 frame"
"$xdrive" sharp "$scaled" 320 200 >/dev/null || fail "the scaled screenshot is not the sharp scale"

# The keys of the intro's two parts, at the same times in both programs.
key_at "$native_shown" 8 "$native_display" loader x
key_at "$windows_shown" 8 "$DISPLAY" mvt-loader x
key_at "$native_shown" 14 "$native_display" loader y
key_at "$windows_shown" 14 "$DISPLAY" mvt-loader y
ended "$native_pid" "the native loader"
ended "$windows_pid" "mvt-loader.exe"
sed -i 's/\r$//' "$work/windows.out" "$work/windows.err"
[ -s "$work/native.out" ] || fail "the native loader printed nothing"
cmp -s "$work/native.out" "$work/windows.out" ||
  fail "standard output is \"$(cat "$work/windows.out")\", not \"$(cat "$work/native.out")\""
# Print Screen's own line is all it has to say.
grep -qv '^mvt-loader: screenshot: ' "$work/windows.err" && fail "standard error: $(cat "$work/windows.err")"

# The close button.
(cd "$work" && exec wine "$windows" >closed.out 2>closed.err) &
closed_pid=$!
pids+=("$closed_pid")
"$xdrive" wait mvt-loader 30 || fail "no window the second time"
sleep 1
"$xdrive" close mvt-loader
ended "$closed_pid" "mvt-loader.exe after its close button"
echo "mvt-loader.exe under Wine: the sharp picture at PC_SCALE=2 ($colours colours), Print Screen, the keys, the credit line, the close button"
