#!/bin/bash
# Headless runs of the loader and appgen under valgrind's memcheck: no read of
# memory that was never written, in the programs or the libraries they drive.
# Usage: valgrind_run.sh VALGRIND LOADER APPGEN
set -u
valgrind=$1 loader=$(realpath "$2") appgen=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
check() {
  local name=$1
  shift
  if ! env PC_BACKEND=headless "$@" >/dev/null 2>"$name.err"; then
    echo "FAIL: $name"
    sed 's/^/  | /' "$name.err" | head -40
    failures=$((failures + 1))
  fi
}
memcheck=("$valgrind" -q --error-exitcode=99 --leak-check=no)
check loader PC_KEYS='<@1s>x<@1.5s>y' "${memcheck[@]}" "$loader"
# A whole application: the form, a role, Exit Generator, a note, the credits.
check appgen PC_KEYS='x
ab<Enter>Zed<Enter>Jo Doe<Enter>3135550100<Enter>2485550111<Enter>Detroit<Enter>
<Enter><Enter><Enter>
<Enter><Enter><Enter><Enter>
<Down><Down><Down><Enter><Space><Enter>
<Up><Up><Up><Up><Enter>
Call me<Enter><Enter>
<Enter>' "${memcheck[@]}" "$appgen"
[ -s ab-MVT.APP ] || { echo "FAIL: appgen wrote no file"; failures=$((failures + 1)); }
[ $failures = 0 ] && echo "PASS: loader and appgen clean under memcheck"
