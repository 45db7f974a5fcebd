# shellcheck shell=bash
# shellcheck disable=SC2154  # $native, $fixtures and $work are the sourcing test's
# Sourced by the tests that run another build of appgen headless (the web's
# under node, Windows' under Wine) against the native one: for every key
# script of the end-to-end runs, with a snapshot after each line of keys, the
# same exit code, messages, application file and snapshots, byte for byte.
#   compare_builds LABEL: with $native, $fixtures and $work set, and a
#   function `other DIR` that runs the other build as `run DIR COMMAND...`
#   runs a program; with pictures_differ=1 the native run's PNG files are
#   left out (the other build draws none of its own). Exits with the result.

# The script's lines with its @include lines expanded, a snapshot after each.
expand() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "@include "*) expand "$fixtures/${line#@include }" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done <"$1"
}
snapshots() {
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    printf '%s<snap line%03d>\n' "$line" "$n"
  done
}

# run DIR COMMAND...: the run's exit code and messages beside its files.
run() {
  local dir=$1
  shift
  mkdir -p "$dir/files"
  local code=0
  (cd "$dir/files" && PC_BACKEND=headless PC_KEYS=$keys PC_SNAPSHOT_DIR=. "$@" >/dev/null 2>"$dir/stderr") || code=$?
  echo "$code" >"$dir/exit"
  # What a Windows program prints ends its lines in CR LF, as Windows' own
  # do; its files are bytes.
  sed -i 's/\r$//' "$dir/stderr"
}

compare_builds() {
  local label=$1 failed=0 count=0
  # compare NAME FILE: the other build's run of the key script in $keys
  # against the native one; FILE is the application file the native run
  # must write.
  compare() {
    local name=$1 file=$2
    run "$work/$name/native" "$native"
    other "$work/$name/other"
    [ "${pictures_differ:-0}" = 1 ] && find "$work/$name/native/files" -name '*.png' -delete
    if ! diff -r "$work/$name/native" "$work/$name/other" >"$work/$name.diff"; then
      echo "FAIL $name: the $label run differs from the native one" >&2
      head -20 "$work/$name.diff" >&2
      failed=1
    fi
    [ -z "$file" ] || [ -s "$work/$name/native/files/$file" ] || {
      echo "FAIL $name: the native run wrote no $file" >&2
      failed=1
    }
    count=$((count + 1))
  }
  local script name file
  for script in "$fixtures"/*.keys; do
    name=$(basename "$script" .keys)
    # applicant.keys is a part that the others include, not a run of its own.
    [ "$name" = applicant ] && continue
    keys=$(expand "$script" | snapshots)
    file=ab-MVT.APP
    [ "$name" = empty_initials ] && file=
    compare "$name" "$file"
  done
  [ "$count" -gt 0 ] || { echo "no key scripts in $fixtures" >&2; exit 1; }
  # Initials beyond ASCII reach the program as the UTF-8 of the environment,
  # as natively (a Windows program's manifest makes UTF-8 its code page), and
  # name the file alike.
  keys=$({ printf '<Right>\xc3\xa9\xe2\x96\x91%%<Enter>\n'; expand "$fixtures/applicant.keys"; printf '<Up><Enter>\n<Enter>\n<Enter>\n'; } | snapshots)
  compare non_ascii_initials $'\xc3\xa9\xe2\x96\x91%-MVT.APP'
  [ "$failed" -eq 0 ] && echo "$count key scripts: the $label runs equal the native ones"
  exit "$failed"
}
