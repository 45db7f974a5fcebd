#!/bin/bash
# The loader in a real terminal (a private tmux server), at the smallest
# terminal and at twice it: it takes the terminal without a display, or when
# told to with one; it shows the copper bars and scroller, a size notice
# while the terminal is too small and the picture centred anew after, then
# the title scene, each ended by a key; it leaves the terminal as it found
# it with the credit line (and with /# the player's banner) on it. Its song
# plays through SDL where the output is named, even over SSH; over SSH
# without one, not even SDL is loaded. Each run is a real one of seconds, so
# the two runs between them take every case.
#
# Usage: terminal_test.sh LOADER
set -u
loader=$(realpath "$1")
# shellcheck source-path=SCRIPTDIR source=../tmux_server.sh
source "$(dirname "$0")/../tmux_server.sh" loader-terminal

# Waits (up to 15 s) until the screen, with its colours, matches the pattern.
wait_for() {
  local what=$1 pattern=$2
  for _ in $(seq 300); do
    t capture-pane -p -e -t run 2>/dev/null | grep -qE -- "$pattern" && return 0
    sleep 0.05
  done
  fail "the screen never showed $what"
  t capture-pane -p -t run | sed 's/^/  | /' | cut -c1-100
  return 1
}

# The scroller's green glyphs, the title's grey logo over its red gradient.
scroller='38;2;0;1[0-9][0-9];0m'
logo='2;(1[5-9][0-9]|2[0-9][0-9]);(1[5-9][0-9]|2[0-9][0-9]);(1[5-9][0-9]|2[0-9][0-9])m▀'

# Whether the loader (the pane's program) has mapped a library matching $1.
loaded() {
  local pid
  pid=$(pgrep -P "$(t display -p -t run '#{pane_pid}')" | head -1)
  [ -n "$pid" ] && grep -qE "$1" "/proc/$pid/maps"
}

# run COLUMNS ROWS ARGS [SETTINGS [SOUND]]: without a display unless SETTINGS give one.
# SOUND "file": the song must come out of SDL's file output into
# $work/sound.raw; "none": neither the sound module nor the window's, nor
# SDL, may even be loaded (without a display the window's is not needed).
run() {
  local columns=$1 rows=$2 args=$3 settings=${4:-} sound=${5:-}
  rm -f "$work/before" "$work/after" "$work/rc" "$work/sound.raw"
  t kill-session -t run 2>/dev/null
  t new-session -d -s run -x "$columns" -y "$rows" \
    "cd '$work'; stty -g > before; env -u DISPLAY -u WAYLAND_DISPLAY -u PC_BACKEND $settings '$loader' $args 2> err; echo \$? > rc; stty -g > after; exec sleep 600"
  t set -g status off
  wait_for "the scroller" "$scroller" || return
  t capture-pane -p -t run | grep -q '▀' || fail "no half-block cells"
  if [ "$sound" = none ]; then loaded 'mvt-sound\.so|mvt-window\.so|libSDL2' && fail "SDL loaded with $settings"; fi
  # Nothing here writes a PNG: libpng and the zlib under it are not loaded.
  loaded 'libpng|libz\.so' && fail "libpng or zlib loaded with $settings"
  # Too small: the notice; large again: the picture laid out anew.
  t resize-window -t run -x 60 -y 20
  wait_for "the size notice" "80x25 please, now 60 x 20" || return
  t resize-window -t run -x "$((columns + 20))" -y "$rows"
  wait_for "the scroller after the resize" "$scroller" || return
  [ "$(t capture-pane -p -t run | head -1 | sed 's/▀.*//' | wc -c)" -gt 10 ] || fail "the picture not centred anew"
  t send-keys -t run Space
  wait_for "the title's logo" "$logo" || return
  t capture-pane -p -e -t run | grep -qE "$scroller" && fail "the scroller still shown in the title scene"
  t send-keys -t run Space
  for _ in $(seq 300); do
    [ -s "$work/rc" ] && break
    sleep 0.05
  done
  [ -s "$work/rc" ] || { fail "the loader did not end"; return; }
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"): $(cat "$work/err")"
  cmp -s "$work/before" "$work/after" || fail "terminal modes not restored"
  [ "$(t display -p -t run '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(t display -p -t run '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
  screen=$(t capture-pane -p -t run)
  echo "$screen" | grep -qF 'Loader By: Drumvane [MvT]    Music: Pellwyn [MvT]' || fail "no credit line on the terminal"
  if [ -n "$args" ]; then
    echo "$screen" | grep -A1 'HSC player over AdPlug' | grep -qF 'Loader By:' || fail "no player's banner before the credit line with $args"
  fi
  [ -s "$work/err" ] && fail "wrote to standard error: $(cat "$work/err")"
  if [ "$sound" = file ]; then
    # Seconds of music, not silence: the loudest sample well above the noise.
    local frames loudest
    frames=$(( $(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0) / 4 ))
    loudest=$(od -An -v -td2 -w2 "$work/sound.raw" 2>/dev/null | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
    [ "$frames" -gt 100000 ] || fail "only $frames frames of sound with $settings"
    [ "$loudest" -gt 2000 ] || fail "the sound is silent (loudest sample $loudest) with $settings"
  fi
}

ssh="SSH_CONNECTION='10.0.0.2 50000 10.0.0.1 22'"
# Without a display, with the banner; the song through SDL's audio alone,
# over SSH where the output is named.
run 80 25 "/#" "$ssh SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/sound.raw" file
# Chosen with a display (one that is never reached: the window would fail);
# over SSH without a named output, no sound at all.
run 160 50 "" "DISPLAY=:999 PC_BACKEND=terminal $ssh SDL_AUDIODRIVER= PULSE_SERVER=" none
[ $failures = 0 ] && echo "ok"
exit $((failures > 0))
