#!/usr/bin/env bash
# Regenerates the README's pictures in docs/pictures/ from headless runs:
# appgen's screens as a scripted applicant fills them in (bench/pictures.keys)
# and the loader's two scenes at chosen frames, doubled.
#   bench/pictures.sh [BUILD_DIR]     (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
out=docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/appgen" "$work/loader"

# appgen: one snapshot per screen, each where the applicant has filled it in.
(cd "$work/appgen" && PC_BACKEND=headless PC_KEYS_FILE="$OLDPWD/bench/pictures.keys" PC_SNAPSHOT_DIR=. \
  "$OLDPWD/$build/appgen/appgen")
for screen in title applicant rolemenu question notes closing; do
  cp "$work/appgen/$screen.png" "$out/appgen-$screen.png"
done

# loader: the scroller scene at frame 730, the title scene at 1040.
PC_BACKEND=headless PC_KEYS='<@12s>x<@22s>x' PC_SNAPSHOT_DIR="$work/loader" PC_SNAPSHOT_FRAMES=730,1040 \
  "$build/loader/loader" >/dev/null
for shot in scroller:000730 title:001040; do
  name=${shot%%:*} frame=${shot##*:}
  "$build/bench/mvt_frame_picture" 2 "$work/loader/frame-$frame.frame" "$work/loader/frame-$frame.dac" \
    "$out/loader-$name.png"
done
# loader in a terminal: tmux at 80 x 25 in the first scene, at 160 x 50 in the
# title scene (real time: the frames differ from run to run).
if command -v tmux >/dev/null; then
  socket="mvt-pictures-$$"
  t() { tmux -L "$socket" -f /dev/null "$@"; }
  # NAME:COLUMNS:ROWS:KEY:SHOT, KEY (a key ending the first scene, 0 for none)
  # and SHOT in seconds from the start.
  for shot in scroller:80:25:0:9 title:160:50:8:14; do
    IFS=: read -r name columns rows key seconds <<<"$shot"
    t new-session -d -s run -x "$columns" -y "$rows" "env -u DISPLAY -u WAYLAND_DISPLAY $build/loader/loader"
    t set -g status off
    if [ "$key" != 0 ]; then
      sleep "$key"
      t send-keys -t run Space
    fi
    sleep $((seconds - key))
    t capture-pane -p -e -t run | "$build/bench/mvt_cell_picture" "$columns" "$rows" "$out/loader-terminal-$name.png"
    t kill-server
  done
fi
ls -l "$out"
