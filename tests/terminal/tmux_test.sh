#!/bin/bash
# Drives the terminal driver in a real terminal (a private tmux server): keys
# typed with send-keys, the screen read with capture-pane, and the terminal's
# state checked after every way the program ends.
#
# Usage: tmux_test.sh keys|signals|resize|suspend|hostile|background|small DRIVER
set -u
scenario=$1
driver=$(realpath "$2")
# shellcheck source=tests/tmux_server.sh
source "$(dirname "$0")/../tmux_server.sh" "terminal-$scenario"

# Waits (up to 10 s) until the screen holds the text.
wait_for() {
  local text=$1
  for _ in $(seq 200); do
    t capture-pane -p -t run 2>/dev/null | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "screen never showed '$text'"
  t capture-pane -p -t run | sed 's/^/  | /'
  return 1
}

# Waits until the wrapper shell has written the driver's exit code.
wait_for_end() {
  for _ in $(seq 200); do
    [ -s "$work/after" ] && return 0
    sleep 0.05
  done
  fail "the program did not end"
  return 1
}

# Starts the driver in an 80 x 25 pane (or as many rows as given), between
# two readings of the modes, and waits for the text (READY unless given).
start() {
  rm -f "$work/before" "$work/after" "$work/rc" "$work/pid" "$work/err"
  t kill-session -t run 2>/dev/null
  t new-session -d -s run -x 80 -y "${1:-25}" \
    "cd '$work'; stty -g > before; PC_BACKEND=terminal '$driver' '$work/pid' 2> err; echo \$? > rc; stty -g > after; exec sleep 600"
  t set -g status off
  wait_for "${2:-READY}"
}

# Starts an interactive shell with job control in the pane.
start_shell() {
  rm -f "$work/after"
  t new-session -d -s run -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
  t set -g status off
}

# After the end: exit code, cooked modes as before, normal screen, cursor on.
expect_restored() {
  local want_rc=$1 what=$2
  wait_for_end || return
  [ "$(cat "$work/rc")" = "$want_rc" ] || fail "$what: exit code $(cat "$work/rc"), expected $want_rc"
  cmp -s "$work/before" "$work/after" || fail "$what: terminal modes not restored ($(cat "$work/before") vs $(cat "$work/after"))"
  [ "$(t display -p -t run '#{alternate_on}')" = 0 ] || fail "$what: still on the alternate screen"
  [ "$(t display -p -t run '#{cursor_flag}')" = 1 ] || fail "$what: cursor left hidden"
}

keys_line() { t capture-pane -p -t run | grep 'Keys:' | sed 's/.*Keys: //; s/ *║*$//'; }

case $scenario in
keys)
  start
  screen=$(t capture-pane -p -t run)
  echo "$screen" | grep -qF "╔═════" || fail "no frame drawn"
  echo "$screen" | grep -qF "Glyphs: ☺☻♥♦♣♠ ⌂ Çüé αßΓ ░▒▓█" || fail "glyphs not shown as their Unicode forms"
  t capture-pane -p -e -t run | grep -q '38;2;' || fail "no 24-bit colours under tmux"
  t capture-pane -p -e -t run | grep -q $'\e\[[0-9;]*5[;m]' || fail "no blinking cell"
  # The marquee moves.
  first=$(t capture-pane -p -t run | tail -1)
  moved=0
  for _ in $(seq 100); do
    [ "$(t capture-pane -p -t run | tail -1)" != "$first" ] && { moved=1; break; }
    sleep 0.05
  done
  [ $moved = 1 ] || fail "marquee did not move"
  # Keys in the forms tmux sends, and raw forms of other terminals.
  t send-keys -t run Up Down Left Right Home End IC DC PPage NPage
  wait_for "Keys: 00 48 00 50 00 4B 00 4D 00 47 00 4F 00 52 00 53 00 49 00 51" || true
  t send-keys -t run Escape
  wait_for "00 51 1B" || true
  t send-keys -t run F1 F12 C-Left C-Right BSpace Enter Tab BTab
  wait_for "00 3B 00 86 00 73 00 74 08 0D 09 00 0F" || true
  t send-keys -t run -H 1b 5b 5b 41 1b 4f 64 1b 5b 37 7e 1b 5b 39 39 3b 39 58
  t send-keys -t run -l 'é€z'
  t send-keys -t run C-c C-z
  wait_for "00 3B 00 73 00 47 82 7A 03 1A" || true
  # The cursor: underline where the program put it, then hidden.
  [ "$(t display -p -t run '#{cursor_flag} #{cursor_x} #{cursor_y}')" = "1 9 13" ] ||
    fail "cursor not at column 10, row 14: $(t display -p -t run '#{cursor_flag} #{cursor_x} #{cursor_y}')"
  t send-keys -t run h
  for _ in $(seq 100); do [ "$(t display -p -t run '#{cursor_flag}')" = 0 ] && break; sleep 0.05; done
  [ "$(t display -p -t run '#{cursor_flag}')" = 0 ] || fail "hidden cursor shown"
  t send-keys -t run q
  expect_restored 0 "normal end"
  # Exit code, a failed file operation with its report after the restore.
  start; t send-keys -t run x; expect_restored 3 "exit"
  start; t send-keys -t run f; expect_restored 3 "failed file operation"
  grep -q . "$work/err" || fail "no error report for the failed file operation"
  ;;
signals)
  for sig in TERM HUP INT QUIT; do
    start
    kill -s "$sig" "$(cat "$work/pid")"
    expect_restored $((128 + $(kill -l "$sig"))) "SIG$sig"
  done
  start; t send-keys -t run a; expect_restored 134 "abort"
  start; t send-keys -t run s; expect_restored 139 "segmentation fault"
  # Ctrl-C and Ctrl-Z typed are characters, not signals.
  start
  t send-keys -t run C-c C-z
  wait_for "Keys: 03 1A" || true
  t send-keys -t run q
  expect_restored 0 "after Ctrl-C and Ctrl-Z"
  ;;
resize)
  start
  t resize-window -t run -x 70 -y 20
  wait_for "it is 70 x 20 now" || true
  t send-keys -t run -l 'zz'  # dropped while the screen cannot be seen
  t resize-window -t run -x 100 -y 30
  wait_for READY || true
  t capture-pane -p -t run | head -2 | tail -1 | grep -q '^╔═*╗$' || fail "not at the top left after growing"
  t send-keys -t run Up
  wait_for "Keys: 00 48" || true
  t send-keys -t run q
  expect_restored 0 "after resizing"
  ;;
suspend)
  # A stop needs a job-control shell as the parent.
  start_shell
  t send-keys -t run "cd '$work'; PC_BACKEND=terminal '$driver' '$work/pid'" Enter
  wait_for READY
  pid=$(cat "$work/pid")
  kill -s TSTP "$pid"
  for _ in $(seq 200); do [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] && break; sleep 0.05; done
  [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "not stopped"
  wait_for "Stopped" || true
  [ "$(t display -p -t run '#{alternate_on} #{cursor_flag}')" = "0 1" ] || fail "terminal not put back while stopped"
  t send-keys -t run fg Enter
  wait_for READY || true
  [ "$(t display -p -t run '#{alternate_on}')" = 1 ] || fail "alternate screen not taken again"
  t send-keys -t run Up
  wait_for "Keys: 00 48" || true
  t send-keys -t run q
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "no end after the resume"
  [ "$(t display -p -t run '#{alternate_on} #{cursor_flag}')" = "0 1" ] || fail "terminal not put back at the end"
  ;;
hostile)
  # Sequences with an intermediate byte or a private marker, then an
  # unfinished one longer than any buffer: swallowed, and the program still
  # answers the keys after them.
  start
  t send-keys -t run -H 1b 5b 20 41 1b 5b 21 41 1b 5b 24 52 9b 20 41 1b 5b 3e 50 1b 5b 3f 50 1b 5b 3b 75
  long=()
  for _ in $(seq 150); do long+=(31 3b); done
  t send-keys -t run -H 1b 5b "${long[@]}"
  sleep 0.3  # the paste is over
  t send-keys -t run z Up
  wait_for "Keys: 7A 00 48" || true
  kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "the program has ended"
  t send-keys -t run q
  expect_restored 0 "after hostile input"
  ;;
background)
  # Started in the background it stops, as a full-screen program does,
  # without touching the terminal; fg brings it up.
  start_shell
  t send-keys -t run "cd '$work'; PC_BACKEND=terminal '$driver' '$work/pid' & echo \$! > bgpid" Enter
  for _ in $(seq 200); do [ -s "$work/bgpid" ] && break; sleep 0.05; done
  pid=$(cat "$work/bgpid")
  for _ in $(seq 200); do [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] && break; sleep 0.05; done
  [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "not stopped in the background"
  t send-keys -t run Enter  # the shell reports the stop at its next prompt
  wait_for "Stopped" || true
  [ "$(t display -p -t run '#{alternate_on}')" = 0 ] || fail "took the terminal from the background"
  t send-keys -t run fg Enter
  wait_for READY || true
  t send-keys -t run Up
  wait_for "Keys: 00 48" || true
  t send-keys -t run q
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "no end after fg"
  [ "$(t display -p -t run '#{alternate_on} #{cursor_flag}')" = "0 1" ] || fail "terminal not put back at the end"
  ;;
small)
  # 80 x 24: the notice, which Ctrl-C ends as the program's own end does.
  start 24 "Ctrl-C ends the program"
  wait_for "it is 80 x 24 now" || true
  t send-keys -t run q Escape
  sleep 0.2
  kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "a key other than Ctrl-C ended the program"
  t send-keys -t run C-c
  expect_restored 130 "Ctrl-C at the notice"
  grep -q "Ctrl-C" "$work/err" || fail "no report of the Ctrl-C end"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac

[ $failures = 0 ] && echo "PASS: $scenario" && exit 0
exit 1
