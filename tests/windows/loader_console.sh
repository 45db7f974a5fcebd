#!/bin/bash
# mvt-loader.exe, a window program, started from cmd in a console (Wine's
# cmd in tmux): what it prints reaches that console, as the credit line does
# at the end of a run, and a bad option's message too.
# Usage: loader_console.sh WINDOWS_LOADER_EXE
set -eu
windows=$(realpath "$1")
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 77; }
work=$(mktemp -d)
socket=mvt-windows-console-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
tmux -L "$socket" -f /dev/null new-session -d -x 120 -y 40 -c "$work" \
  "env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='$WINEDLLOVERRIDES' wine cmd"
# waits_for TEXT: until the pane shows it (10 s at most).
waits_for() {
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "FAIL: the console never showed \"$1\":" >&2
  tmux -L "$socket" capture-pane -p >&2
  exit 1
}
waits_for '>'
exe=$(winepath -w "$windows")
# cmd does not wait for a window program: the next command goes once the
# help is all there, on a cleared screen. (Under Wine a window program
# started from cmd gets cmd's console handles; one started by start /wait
# gets none and its streams cannot be reopened on the console, a limit of
# Wine's C library, so that way is left to Windows.)
tmux -L "$socket" send-keys "\"$exe\" --help" Enter
waits_for "Usage: mvt-loader [/#]"
waits_for "In a terminal, Ctrl-C pressed twice"
sleep 0.5
tmux -L "$socket" send-keys "cls" Enter
sleep 0.5
tmux -L "$socket" send-keys "\"$exe\" --bad" Enter
waits_for "mvt-loader: unknown option --bad"
echo "mvt-loader.exe from cmd: its help and its messages in the console"
