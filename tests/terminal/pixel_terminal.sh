#!/usr/bin/env bash
# The loader in a real terminal that draws pixels, on a virtual X display:
# xterm as a VT340 with 256 colour registers (sixel), or kitty on Mesa's
# software OpenGL (the kitty graphics protocol). The loader finds what the
# terminal draws by itself and shows both scenes in pixels, which the X
# server shows as the headless run's frames placed (and for sixel scaled) as
# the backend does, black around them; a key ends each scene and the DOS
# screen comes back in cells; the terminal is restored with no picture left, after the loader's own end (in xterm,
# whose screen can be printed as text, with the credit line) and after an
# ending signal. Skipped where Xvfb, the terminal or xterm's 6x13 font is
# missing.
# usage: pixel_terminal.sh xterm|kitty LOADER XDRIVE PIXEL_MATCH WORKDIR
set -uo pipefail
terminal=$1 loader=$(realpath "$2") xdrive=$3 match=$4 work=$5
for tool in Xvfb "$terminal"; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
if [ "$terminal" = xterm ] && [ ! -e /usr/share/fonts/X11/misc/6x13.pcf.gz ]; then
  echo "xfonts-base is not installed: skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/frames" || exit 1
fail() { echo "FAIL: $*"; failed=1; }
failed=0

# The headless frames to compare with: the first scene (mode 13h from frame
# 52) until 3 s, then a key and the title scene for 6 s.
frames=$(seq -s, 1 630)
env -u DISPLAY PC_BACKEND=headless PC_KEYS='<@3s> <@9s> ' PC_SNAPSHOT_DIR="$work/frames" PC_SNAPSHOT_FRAMES="$frames" \
  "$loader" >/dev/null 2>"$work/headless.err" || { echo "FAIL: the headless run: $(cat "$work/headless.err")"; exit 1; }
snapshots() { for n in $(seq "$1" "$2"); do printf '%s/frames/frame-%06d ' "$work" "$n"; done; }

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
terminal_pid=
cleanup() {
  [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=:$(head -1 "$work/display")
export DISPLAY

# xterm: 110 x 40 cells of 6 x 13 pixels, the picture at twice 320 x 240;
# the loader's keys come as X events (allowSendEvents), and its screen can be
# printed as text (media copy). kitty: 100 x 32 cells of its own font.
columns=110 rows=40
[ "$terminal" = kitty ] && columns=100 rows=32
# start_terminal TITLE [--hold] COMMAND...: the terminal running COMMAND, and its window.
start_terminal() {
  local title=$1 hold=()
  shift
  if [ "$1" = --hold ]; then
    hold=(-hold)
    [ "$terminal" = kitty ] && hold=(--hold)
    shift
  fi
  if [ "$terminal" = xterm ]; then
    LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' \
      -xrm 'XTerm*allowSendEvents: true' -xrm "XTerm*printerCommand: cat > '$work/screen.txt'" \
      -xrm 'XTerm*printAttributes: 0' -u8 -fn '-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1' \
      -b 0 -bg black -fg white -geometry ${columns}x${rows}+0+0 -T "$title" "${hold[@]}" -e "$@" \
      >"$work/$title.log" 2>&1 &
  else
    LANG=C.UTF-8 LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o background=#000000 \
      -o foreground=#ffffff -o remember_window_size=no -o initial_window_width=${columns}c \
      -o initial_window_height=${rows}c -o window_padding_width=0 -o placement_strategy=top-left \
      -o enable_audio_bell=no --title "$title" "${hold[@]}" "$@" >"$work/$title.log" 2>&1 &
  fi
  terminal_pid=$!
  "$xdrive" wait "$title" 15 || { echo "FAIL: no $terminal window: $(tail -5 "$work/$title.log")"; exit 1; }
}

cat >"$work/run.sh" <<EOF
cd '$work'
stty -g > before
env PC_BACKEND=terminal '$loader' 2> err
echo \$? > rc
stty -g > after
[ $terminal = xterm ] && printf '\033[i'
exec sleep 600
EOF
start_terminal pixels-test bash "$work/run.sh"

# same NAME FIRST LAST: the window shows one of headless frames FIRST..LAST.
same() {
  local name=$1 result share black how=(sixel "$work/$1.png" "$columns" "$rows" 6 13) least=0.97
  [ "$terminal" = kitty ] && how=(kitty "$work/$1.png" "$columns" "$rows") least=0.9
  "$xdrive" grab pixels-test "$work/$name.png" || { fail "$name: cannot grab the window"; return; }
  # shellcheck disable=SC2046
  result=$("$match" "${how[@]}" $(snapshots "$2" "$3")) || { fail "$name: no match"; return; }
  share=$(head -1 <<<"$result" | cut -d' ' -f2)
  black=$(sed -n 2p <<<"$result" | cut -d' ' -f2)
  echo "$name: $(head -1 <<<"$result" | sed 's|.*/||'), black around: $black"
  awk -v s="$share" -v l="$least" 'BEGIN { exit !(s >= l) }' || fail "$name: the picture matches no frame (best $share)"
  awk -v s="$black" 'BEGIN { exit !(s >= 0.99) }' || fail "$name: the area around the picture is not black ($black)"
}
# cleared TITLE WHEN: the window of that title shows no picture, only text.
cleared() {
  local grab="$work/$1-${2// /-}.png"
  "$xdrive" grab "$1" "$grab" || { fail "cannot grab $1 $2"; return; }
  if [ "$terminal" = xterm ]; then
    local colours
    colours=$("$match" colours "$grab")
    [ "${colours:-0}" -le 2 ] || fail "$1 $2: the terminal shows $colours colours: a picture was left"
  else
    # Only text on black: antialiased text takes a few per cent.
    awk -v s="$("$match" black "$grab")" 'BEGIN { exit !(s >= 0.95) }' ||
      fail "$1 $2: the terminal is not black: a picture was left"
  fi
}

sleep 2
same "first-scene" 52 210
"$xdrive" key pixels-test space
sleep 3
same "title-scene" 211 630
"$xdrive" key pixels-test space
# Back on the DOS screen, in cells, for the music's last 3 s.
sleep 1.5
cleared pixels-test "on the DOS screen"
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ -s "$work/rc" ] || { echo "FAIL: the loader did not end"; exit 1; }
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"): $(cat "$work/err")"
cmp -s "$work/before" "$work/after" || fail "terminal modes not restored"
if [ "$terminal" = xterm ]; then
  for _ in $(seq 50); do [ -s "$work/screen.txt" ] && break; sleep 0.1; done
  grep -qF 'Loader By: Drumvane [MvT]    Music: Pellwyn [MvT]' "$work/screen.txt" ||
    fail "no credit line on the terminal: $(cat "$work/screen.txt" 2>/dev/null)"
fi
sleep 0.3
cleared pixels-test "after the end"
[ -s "$work/err" ] && fail "wrote to standard error: $(cat "$work/err")"
kill "$terminal_pid" 2>/dev/null

# Ended by a signal while it shows a picture: the terminal is put back
# with the picture gone (the terminal holds its window open after the end).
start_terminal pixels-signal --hold bash -c "echo \$\$ > '$work/pid'; exec env PC_BACKEND=terminal '$loader' 2>/dev/null"
shown=0
for _ in $(seq 40); do
  sleep 0.25
  "$xdrive" grab pixels-signal "$work/before-signal.png" || continue
  [ "$("$match" colours "$work/before-signal.png")" -gt 2 ] && shown=1 && break
done
[ $shown = 1 ] || fail "no picture before the signal"
kill -TERM "$(cat "$work/pid")"
sleep 0.5
cleared pixels-signal "after SIGTERM"
exit $failed
