#!/bin/bash
# The Wine prefix the Windows tests of one test run share, made anew (the
# first start of a prefix takes seconds; every later one a fraction of a
# second), and removed at the run's end. Usage: prefix.sh setup|cleanup PREFIX
set -eu
action=$1 prefix=$2
command -v wine >/dev/null || { echo "Wine is not installed (./dev deps installs it)" >&2; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
case $action in
  setup)
    [ -d "$prefix" ] && { wineserver -k 2>/dev/null || true; rm -rf "$prefix"; }
    wineboot -i >/dev/null 2>&1
    # Until it is made and its server has gone, so that no desktop without a
    # display outlives the setup (a window test's programs start their own).
    wineserver -w
    ;;
  cleanup)
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
esac
