# shellcheck shell=bash
# Sourced by the test scripts that run a program in a real terminal:
#   source tests/tmux_server.sh NAME
# gives them a private tmux server (its socket named after NAME and the
# script's process), `t` to talk to it, a folder in $work, both gone when the
# script exits, and `fail`, which counts into $failures.
work=$(mktemp -d)
socket="mvt-$1-$$"
failures=0
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

t() { tmux -L "$socket" -f /dev/null "$@"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
