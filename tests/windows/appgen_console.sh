#!/bin/bash
# One whole application typed with real keys into mvt-appgen.exe in the
# Windows console, under Wine in a real terminal (a private tmux server):
# the application file must be byte for byte the one the native program
# writes for the same keys, and the terminal back on its normal screen with
# its cursor afterwards, and the console's modes and code pages as they were.
# Then Ctrl-C twice, sent as the console's control event (typed in tmux it
# never reaches a program under Wine), must end the program with the
# interrupt's code, the terminal and the console put back. First, headless,
# a file named by initials beyond ASCII replaces an older one as on Linux.
#
# Usage: appgen_console.sh NATIVE_APPGEN WINDOWS_APPGEN_EXE
# Skips (77) where tmux, Wine, mingw-w64 or the .exe is missing.
set -u
appgen=$(realpath "$1")
exe=$2
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
for tool in tmux x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$exe" ] || { echo "SKIP: $exe is not built (./dev windows builds it)"; exit 77; }
exe=$(realpath "$exe")
# shellcheck source=tests/tmux_server.sh
source "$here/../tmux_server.sh" wine-appgen
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"
wine_ready "$work"
mkdir -p "$work/console" "$work/native"
stop() { echo "FAIL: $*"; exit 1; }  # the run cannot go on past a wrong step
# What the programs in tmux's windows run under (tmux's server has the
# environment of its start, not this one's).
wine_env="WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='"

# shellcheck source=tests/appgen/applicant_steps.sh
source "$here/../appgen/applicant_steps.sh"
# Wine takes tmux's Home and End (ESC [1~, ESC [4~) as no key; xterm's forms
# of them are typed instead.
applicant_steps "-l "$'\e[H' "-l "$'\e[F'
(cd "$work/native" && PC_BACKEND=headless PC_KEYS="$script" "$appgen") || stop "the native run failed"

# Starts COMMAND in the console in a new tmux window NAME, its exit code to
# $work/NAME.rc, and waits until the title screen shows: Wine's console keeps
# escape sequences as text, so the program draws into its cells, and Wine
# draws them in the terminal.
title="Morvantine presents the Application Generator"
start() {
  local name=$1 command=$2
  t new-window -d -n "$name" \
    "cd '$work/console'; $wine_env $command 2> '$work/$name.err'; echo \$? > '$work/$name.rc'; exec sleep 600"
  for _ in $(seq 600); do
    t capture-pane -p -t "$name" | grep -q "$title" && return 0
    [ -s "$work/$name.rc" ] && break
    sleep 0.05
  done
  t capture-pane -p -t "$name"
  cat "$work/$name.err"
  stop "$name: the title screen did not show (exit code: $(cat "$work/$name.rc" 2>/dev/null || echo none))"
}
# Waits for the end of the run in window NAME; its exit code must be CODE and
# the terminal put back.
ended() {
  local name=$1 code=$2
  for _ in $(seq 600); do
    [ -s "$work/$name.rc" ] && break
    sleep 0.05
  done
  [ -s "$work/$name.rc" ] || { t capture-pane -p -t "$name"; stop "$name: the program did not end"; }
  [ "$(cat "$work/$name.rc")" = "$code" ] || { cat "$work/$name.err"; stop "$name: exit code $(cat "$work/$name.rc"), not $code"; }
  [ "$(t display -p -t "$name" '#{alternate_on}')" = 0 ] || stop "$name: still on the alternate screen"
  [ "$(t display -p -t "$name" '#{cursor_flag}')" = 1 ] || stop "$name: cursor left hidden"
}

# Files as on Linux: initials beyond ASCII (code page 437's 8Eh, an A with
# diaeresis) name the same file on both, and an older file at that name is
# replaced, nothing else left in the folder.
mkdir "$work/files-native" "$work/files-windows"
keys="<Right><x8E>z<Enter>$(cat "$here/../appgen/fixtures/applicant.keys")<Up><Enter><Enter><Enter>"
for side in native windows; do
  echo "an older file" > "$work/files-$side/Äz-MVT.APP"
done
(cd "$work/files-native" && PC_BACKEND=headless PC_KEYS="$keys" "$appgen") || stop "the native run failed"
(cd "$work/files-windows" && PC_BACKEND=headless PC_KEYS="$keys" wine "$exe") || stop "the Windows run failed"
[ "$(ls -A "$work/files-windows")" = "Äz-MVT.APP" ] || stop "the Windows run left: $(ls -A "$work/files-windows")"
cmp "$work/files-native/Äz-MVT.APP" "$work/files-windows/Äz-MVT.APP" || stop "the files differ"
echo "ok: the file named by Äz replaced the older one, as natively"

t new-session -d -s idle -x 80 -y 25 "exec sleep 600"
t set -g status off
t set -g default-size 80x25

# A small program on the same console starts appgen and checks the console
# after it (98: not put back).
x86_64-w64-mingw32-g++-posix -std=c++20 -municode -static -O1 -o "$work/console_run.exe" "$here/console_run.cpp" ||
  stop "the console checker did not build"
start run "wine '$work/console_run.exe' '$exe'"
sleep 1  # the marquee has begun
for ((i = 0; i < ${#steps[@]}; i += 2)); do
  # shellcheck disable=SC2086  # "-l text" is two words on purpose
  if [[ ${steps[i]} == -l* ]]; then t send-keys -t run -l "${steps[i]#-l }"; else t send-keys -t run ${steps[i]}; fi
  # A lone Esc is told from an escape sequence by a pause after it.
  [ "${steps[i]}" = Escape ] && sleep 0.5
  sleep 0.1
  # Once the marquee has stopped: the title screen as the native program
  # shows it, but for the marquee's rows (where it stopped is a matter of
  # time) and trailing blanks.
  if [ "$i" = 0 ]; then
    (cd "$work/native" && PC_BACKEND=headless PC_KEYS='<@3s>x<snap title><Enter>' PC_SNAPSHOT_DIR=shots "$appgen") ||
      stop "the native title snapshot failed"
    for _ in $(seq 100); do
      t capture-pane -p -t run | grep -q "File will be created in current directory." && break
      sleep 0.05
    done
    diff <(sed '15,16d; s/ *$//' "$work/native/shots/title.txt") <(t capture-pane -p -t run | sed '15,16d; s/ *$//') ||
      stop "the title screen differs from the native program's"
  fi
done
ended run 0
cmp "$work/native/ab-MVT.APP" "$work/console/ab-MVT.APP" || stop "the file differs from the native run's"
grep -qa $'^                  1:  XCre\r$' "$work/console/ab-MVT.APP" || stop "the editing keys did not edit the affiliation"
# One line on standard error names the file and its folder, as Windows names
# them (and ends a line of text).
told=$(cat -A "$work/run.err")
folder="Z:${work//\//\\}\\console"
[ "$told" = "Wrote ab-MVT.APP in $folder^M\$" ] || stop "told: $told"
echo "ok: the console run wrote $(wc -c < "$work/console/ab-MVT.APP") bytes, the same as native"

# Ctrl-C twice, from the checker. (Wine 8 sends no Ctrl-Break:
# GenerateConsoleCtrlEvent refuses it.)
start ctrl_c "wine '$work/console_run.exe' ctrl-c 1500 '$exe'"
ended ctrl_c 130
echo "ok: Ctrl-C twice ended the program with 130, the terminal and the console put back"
