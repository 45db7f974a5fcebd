#!/bin/bash
# appgen as a door reached with a real telnet client: socat stands in for the
# board (one TCP connection on the door's standard input and output), Debian's
# telnet under luit (code page 437 shown in the UTF-8 pane) is the caller, in
# a private tmux server. The same keys go to the terminal program in a pane of
# its own; at each screen both panes must show the same text, and at the end
# both files must be the same.
#
# Usage: telnet_client.sh APPGEN
set -u
appgen=$(realpath "$1")
for tool in socat telnet python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
# shellcheck source=tests/tmux_server.sh
source "$(dirname "$0")/../tmux_server.sh" door
mkdir -p "$work/terminal" "$work/board"
printf '2\r\n0\r\n38400\r\nTest Board 1.0\r\n17\r\nJo Doe\r\nZed Cipher\r\n20\r\n30\r\n1\r\n1\r\n' > "$work/door32.sys"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/board" && env PC_DOOR_FOLDER="$work/applications" \
   socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "EXEC:'$appgen --door $work/door32.sys'" \
   2> "$work/door.err"; echo $? > "$work/door.rc") &
# socat listens for the one caller.
sleep 0.5

t new-session -d -s term -x 80 -y 25 \
  "cd '$work/terminal'; TERM=xterm-256color '$appgen' 2>/dev/null; echo \$? > '$work/term.rc'; exec sleep 600"
t set -g status off
# What luit does for code page 437, which Debian 12's luit cannot (it knows no
# CP 437 locale encoding and falls back to ISO 8859-1): cp437_relay.py.
t new-session -d -s door -x 80 -y 25 \
  "python3 '$(dirname "$(realpath "$0")")/cp437_relay.py' telnet 127.0.0.1 $port; exec sleep 600"

# Waits until the pane has shown the same for half a second, and prints it.
settled() {
  local before now
  before=$(t capture-pane -p -t "$1")
  for _ in $(seq 100); do
    sleep 0.5
    now=$(t capture-pane -p -t "$1")
    [ "$now" = "$before" ] && { printf '%s\n' "$now"; return; }
    before=$now
  done
  printf '%s\n' "$now"
}

# Types into both panes; a lone Esc is told from a sequence by a pause.
type_both() {
  local key
  for key in "$@"; do
    for pane in term door; do
      # shellcheck disable=SC2086  # "-l text" is two words on purpose
      if [[ $key == -l* ]]; then t send-keys -t "$pane" -l "${key#-l }"; else t send-keys -t "$pane" $key; fi
    done
    [ "$key" = Escape ] && sleep 0.5
    sleep 0.05
  done
}

# Both panes at the same screen: each settles in its own time (a fade, a
# panel cleared cell by cell), so they are compared until they agree.
screen=0
compare() {
  screen=$((screen + 1))
  local a b
  for _ in $(seq 20); do
    a=$(settled term)
    b=$(settled door)
    [ "$a" = "$b" ] && break
  done
  if [ "$a" != "$b" ]; then
    fail "screen $screen ($1) differs"
    diff <(printf '%s\n' "$a") <(printf '%s\n' "$b") | head -20
  else
    echo "ok: screen $screen ($1) the same in the terminal and through telnet"
  fi
}

# The title's marquee runs until the first key, which stops it.
sleep 2
type_both "-l x"
compare "title"
type_both "-l ab" Enter
compare "applicant form"
type_both "-l Zed" Enter "-l Jo Q" Enter "-l 5551234567" Enter "-l 5559876543" Enter "-l Detroit, MI" Enter \
          "-l The Pit" Enter Enter Enter "-l Crew" Home "-l X" End BSpace Enter Enter
compare "hardware"
type_both Down Enter Enter Down Enter Up Enter
compare "role menu"
type_both Enter Space Down Space Enter
compare "role menu again"
type_both Down Down Down Down Enter "-l ANSi" Enter "-l Demos" Left DC Enter "-l zz" Escape
compare "role menu after Esc"
type_both Up Up Up Up Up Enter
compare "notes"
type_both "-l Hello" Enter Enter
compare "closing"
type_both "-l q"
for _ in $(seq 200); do
  [ -s "$work/term.rc" ] && [ -s "$work/door.rc" ] && break
  sleep 0.1
done
[ "$(cat "$work/term.rc" 2>/dev/null)" = 0 ] || fail "the terminal program ended with $(cat "$work/term.rc" 2>/dev/null)"
[ "$(cat "$work/door.rc" 2>/dev/null)" = 0 ] || fail "the door ended with $(cat "$work/door.rc" 2>/dev/null): $(cat "$work/door.err")"
cmp "$work/terminal/ab-MVT.APP" "$work/applications/17/ab-MVT.APP" || fail "the files differ"
[ "$failures" = 0 ] && echo "ok: the door's file is the terminal program's, $(wc -c < "$work/terminal/ab-MVT.APP") bytes"
exit $((failures > 0))
