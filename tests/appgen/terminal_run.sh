#!/bin/bash
# One whole application in a real terminal (a private tmux server), from the
# title screen to the closing credits: the keys typed with send-keys must give
# the same application file as the same keys typed by the headless backend,
# and the terminal must be back on its normal screen afterwards.
#
# Usage: terminal_run.sh APPGEN
set -u
appgen=$(realpath "$1")
# shellcheck source=tests/tmux_server.sh
source "$(dirname "$0")/../tmux_server.sh" appgen
mkdir "$work/terminal" "$work/headless"
fail() { echo "FAIL: $*"; exit 1; }  # the run cannot go on past a wrong step

# shellcheck source=tests/appgen/applicant_steps.sh
source "$(dirname "$0")/applicant_steps.sh"
applicant_steps Home End
(cd "$work/headless" && PC_BACKEND=headless PC_KEYS="$script" "$appgen") || fail "the headless run failed"

t new-session -d -s run -x 80 -y 25 \
  "cd '$work/terminal'; TERM=xterm-256color PC_ESCDELAY=50 '$appgen' 2> '$work/err'; echo \$? > '$work/rc'; exec sleep 600"
t set -g status off
for i in $(seq 100); do
  [ "$(t display -p -t run '#{alternate_on}')" = 1 ] && break
  sleep 0.05
done
for ((i = 0; i < ${#steps[@]}; i += 2)); do
  # shellcheck disable=SC2086  # "-l text" is two words on purpose
  if [[ ${steps[i]} == -l* ]]; then t send-keys -t run -l "${steps[i]#-l }"; else t send-keys -t run ${steps[i]}; fi
  # A lone Esc is told from an escape sequence by a pause after it.
  [ "${steps[i]}" = Escape ] && sleep 0.5
  sleep 0.02
done

for i in $(seq 1200); do
  [ -s "$work/rc" ] && break
  sleep 0.05
done
[ -s "$work/rc" ] || { t capture-pane -p -t run; fail "appgen did not end"; }
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc")"
[ "$(t display -p -t run '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(t display -p -t run '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
cmp "$work/headless/ab-MVT.APP" "$work/terminal/ab-MVT.APP" || fail "the file differs from the headless run's"
# One line on standard error names the file and its folder.
[ "$(cat "$work/err")" = "Wrote ab-MVT.APP in $(cd "$work/terminal" && pwd -P)" ] || fail "told: $(cat "$work/err")"
# Home, X, End, Backspace: the affiliation reads XCre.
grep -qa $'^                  1:  XCre\r$' "$work/terminal/ab-MVT.APP" || fail "the editing keys did not edit the affiliation"
echo "ok: the terminal run wrote $(wc -c < "$work/terminal/ab-MVT.APP") bytes, the same as headless"
