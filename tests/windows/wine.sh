# shellcheck shell=bash
# Sourced by the Windows tests: Wine as they run it. The prefix is the one
# the test run shares (WINEPREFIX, made by prefix.sh as the run's first
# Windows test), else one of the test's own, made here and removed at its
# end; Wine's debug output off, and neither Mono nor Gecko offered.
#   wine_ready WORK: skips the test (77) where Wine is missing, else sets
#   the prefix up (under WORK when the test makes its own).
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# No desktop on the caller's display: a test that shows a window names its own.
unset DISPLAY WAYLAND_DISPLAY
wine_ready() {
  command -v wine >/dev/null || { echo "Wine is not installed (./dev deps installs it)" >&2; exit 77; }
  if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    export WINEPREFIX=$1/wine
    wineboot -i >/dev/null 2>&1
    # Until the prefix is made and its server has gone: the next program
    # starts a server of its own, with the display it is given.
    wineserver -w
  fi
}
