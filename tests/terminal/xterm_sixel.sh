#!/usr/bin/env bash
# The loader in a real sixel terminal (xterm as a VT340 with 256 colour
# registers) on a virtual X display: it finds the terminal's sixel by itself,
# draws both scenes as sixel images, which the X server shows as the
# headless run's frames scaled and placed the same way, black around them;
# a key ends each scene; on the restored terminal the credit line, and no
# picture left, after its own end and after an ending signal. Skipped where Xvfb, xterm or its 6x13 font is missing.
# usage: xterm_sixel.sh LOADER XDRIVE SIXEL_MATCH WORKDIR
set -uo pipefail
loader=$(realpath "$1") xdrive=$2 match=$3 work=$4
for tool in Xvfb xterm; do
  command -v $tool >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
[ -e /usr/share/fonts/X11/misc/6x13.pcf.gz ] || { echo "xfonts-base is not installed: skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work/frames" || exit 1
fail() { echo "FAIL: $*"; failed=1; }
failed=0

# The headless frames to compare with: the first scene (mode 13h from frame
# 52) until 3 s, then a key
# and the title scene for 6 s.
frames=$(seq -s, 1 630)
env -u DISPLAY PC_BACKEND=headless PC_KEYS='<@3s> <@9s> ' PC_SNAPSHOT_DIR="$work/frames" PC_SNAPSHOT_FRAMES="$frames" \
  "$loader" >/dev/null 2>"$work/headless.err" || { echo "FAIL: the headless run: $(cat "$work/headless.err")"; exit 1; }
snapshots() { for n in $(seq "$1" "$2"); do printf '%s/frames/frame-%06d ' "$work" "$n"; done; }

: >"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
xterm_pid=
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")

# 110 x 40 cells of 6 x 13 pixels: the picture at twice 320 x 240. The
# loader's keys come as X events (allowSendEvents), and once it has ended the
# shell has xterm print its screen as text (media copy) for the credit line.
columns=110 rows=40
cat >"$work/run.sh" <<EOF
cd '$work'
stty -g > before
env PC_BACKEND=terminal '$loader' 2> err
echo \$? > rc
stty -g > after
printf '\033[i'
exec sleep 600
EOF
# start_xterm TITLE ARGS...: an xterm of that title running ARGS, and its window.
start_xterm() {
  local title=$1
  shift
  LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*allowSendEvents: true' \
    -xrm "XTerm*printerCommand: cat > '$work/screen.txt'" -xrm 'XTerm*printAttributes: 0' \
    -u8 -fn '-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1' -b 0 -bg black -fg white \
    -geometry ${columns}x${rows}+0+0 -T "$title" "$@" >"$work/$title.log" 2>&1 &
  xterm_pid=$!
  "$xdrive" wait "$title" 10 || { echo "FAIL: no xterm window: $(cat "$work/$title.log")"; exit 1; }
}
start_xterm sixel-test -e bash "$work/run.sh"

# same NAME FIRST LAST: the window shows one of headless frames FIRST..LAST.
same() {
  local name=$1 result share black
  "$xdrive" grab sixel-test "$work/$name.png" || { fail "$name: cannot grab the window"; return; }
  # shellcheck disable=SC2046
  result=$("$match" "$work/$name.png" $columns $rows 6 13 $(snapshots "$2" "$3")) || { fail "$name: no match"; return; }
  share=$(head -1 <<<"$result" | cut -d' ' -f2)
  black=$(sed -n 2p <<<"$result" | cut -d' ' -f2)
  echo "$name: $(head -1 <<<"$result" | sed 's|.*/||'), black around: $black"
  awk -v s="$share" 'BEGIN { exit !(s >= 0.97) }' || fail "$name: the picture matches no frame (best $share)"
  awk -v s="$black" 'BEGIN { exit !(s >= 0.999) }' || fail "$name: the area around the picture is not black ($black)"
}

sleep 1.5
same "first-scene" 52 210
"$xdrive" key sixel-test space
sleep 3
same "title-scene" 211 630
"$xdrive" key sixel-test space
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ -s "$work/rc" ] || { echo "FAIL: the loader did not end"; exit 1; }
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"): $(cat "$work/err")"
cmp -s "$work/before" "$work/after" || fail "terminal modes not restored"
for _ in $(seq 50); do [ -s "$work/screen.txt" ] && break; sleep 0.1; done
grep -qF 'Loader By: Drumvane [MvT]    Music: Pellwyn [MvT]' "$work/screen.txt" ||
  fail "no credit line on the terminal: $(cat "$work/screen.txt" 2>/dev/null)"
# No picture left under it: only the terminal's black and white.
"$xdrive" grab sixel-test "$work/after.png" || fail "cannot grab the restored terminal"
colours=$("$match" colours "$work/after.png")
[ "${colours:-0}" -le 2 ] || fail "the restored terminal shows $colours colours: a picture was left"
[ -s "$work/err" ] && fail "wrote to standard error: $(cat "$work/err")"
kill "$xterm_pid" 2>/dev/null

# Ended by a signal while it shows a picture: the terminal is put back
# with the picture gone (xterm holds its window open after the end).
start_xterm sixel-signal -hold -e bash -c "echo \$\$ > '$work/pid'; exec env PC_BACKEND=terminal '$loader' 2>/dev/null"
sleep 3
"$xdrive" grab sixel-signal "$work/before-signal.png" || fail "cannot grab the window before the signal"
[ "$("$match" colours "$work/before-signal.png")" -gt 2 ] || fail "no picture before the signal"
kill -TERM "$(cat "$work/pid")"
sleep 0.5
"$xdrive" grab sixel-signal "$work/after-signal.png" || fail "cannot grab the window after the signal"
colours=$("$match" colours "$work/after-signal.png")
[ "${colours:-0}" -le 2 ] || fail "after SIGTERM the terminal shows $colours colours: a picture was left"
exit $failed
