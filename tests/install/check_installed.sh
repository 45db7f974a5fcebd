#!/usr/bin/env bash
# check_installed.sh PREFIX WINDOW BUILD
# The kit as installed under PREFIX (from the build folder BUILD) works from
# there, away from the build tree: mvt-appgen writes an application headless
# with the upload details BUILD was configured with, mvt-loader's run ends at
# its two keys with its credit line, the manual pages are found by name and
# render without warnings, and the desktop entry and metadata are in place.
set -euo pipefail
prefix=$(cd "$1" && pwd)
cache=$(cd "$3" && pwd)/CMakeCache.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "check_installed: $*" >&2; exit 1; }

for program in mvt-appgen mvt-loader; do
  [ -x "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not installed"
  if readelf -d "$prefix/bin/$program" | grep -Eq 'R(UN)?PATH'; then fail "$program carries a library path"; fi
  # The window's libraries come with the window module, loaded when chosen.
  if readelf -d "$prefix/bin/$program" | grep -q 'libSDL2'; then fail "$program links SDL"; fi
  # libpng and zlib are loaded when the first PNG or compressed picture is made.
  if readelf -d "$prefix/bin/$program" | grep -Eq 'libpng|libz\.'; then fail "$program links libpng or zlib"; fi
done
if [ "${2:-OFF}" = ON ]; then
  module=$(find "$prefix/lib" -name mvt-window.so | head -1)
  [ -f "$module" ] || fail "no window module mvt-window.so under $prefix/lib"
  readelf -d "$module" | grep -q 'libSDL2' || fail "the window module does not link SDL"
  sound=$(dirname "$module")/mvt-sound.so
  [ -f "$sound" ] || fail "no sound module mvt-sound.so beside $module"
  readelf -d "$sound" | grep -q 'libSDL2' || fail "the sound module does not link SDL"
  if readelf -d "$sound" | grep -q 'libX11'; then fail "the sound module links Xlib"; fi
fi

# A whole application: the initials, the form, the four hardware menus, Exit
# Generator (Up from the first role), one line of notes and the closing screen.
PC_BACKEND=headless PC_KEYS='xab<Enter>Zed<Enter>Jo Doe<Enter>3135550100<Enter>2485550111<Enter>Detroit<Enter>
<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Up><Enter>Hi<Enter><Enter><Enter>' "$prefix/bin/mvt-appgen" ||
  fail "mvt-appgen ended with status $?"
[ -f ab-MVT.APP ] || fail "mvt-appgen wrote no ab-MVT.APP"
grep -q 'Real Name:  Jo Doe' ab-MVT.APP || fail "ab-MVT.APP lacks the applicant's name"
# Its header's upload lines hold the details BUILD was configured with.
declare -A upload
for name in MVT_UPLOAD_BOARD_NAME MVT_UPLOAD_BOARD_PHONE MVT_UPLOAD_ALIAS MVT_UPLOAD_PASSWORD; do
  entry=$(grep -m1 "^$name:" "$cache") || fail "$cache holds no $name"
  upload[$name]=${entry#*=}
done
for line in "$(printf '%11s%s %s' '' "${upload[MVT_UPLOAD_BOARD_NAME]}" "${upload[MVT_UPLOAD_BOARD_PHONE]}")" \
            "$(printf '%22sAlias: %s' '' "${upload[MVT_UPLOAD_ALIAS]}")" \
            "$(printf '%19sPassword: %s  ' '' "${upload[MVT_UPLOAD_PASSWORD]}")"; do
  grep -qxF -- "$line"$'\r' ab-MVT.APP || fail "ab-MVT.APP's header lacks the build's line '$line'"
done

mkdir shots
PC_BACKEND=headless PC_KEYS='<@2s>x<@4s>y' PC_SNAPSHOT_DIR=shots "$prefix/bin/mvt-loader" ||
  fail "mvt-loader ended with status $?"
grep -q 'Loader By' shots/final.txt || fail "mvt-loader's last screen lacks its credit line"

for page in mvt-appgen mvt-loader; do
  file=$prefix/share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no manual page $file"
  # Found by name in the prefix's manual folder, and rendered without a warning.
  MANWIDTH=80 man -M "$prefix/share/man" "$page" > "$page.txt" 2>/dev/null || fail "man does not find $page"
  grep -q "^NAME" "$page.txt" || fail "$page(1) renders no NAME section"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
done

# The pages' headless examples, as they stand (roff's escapes undone), each
# from a fresh folder; the videos are left out: they take seconds each.
for page in mvt-appgen mvt-loader; do
  zcat "$prefix/share/man/man1/$page.1.gz" |
    awk -v dir="$work/examples-$page" '
      /^\.nf$/ { n++; block = 1; next }
      /^\.fi$/ { block = 0; next }
      block && !/^\.RS/ { gsub(/\\&/, ""); gsub(/\\\\/, "\\"); print > (dir "." n ".sh") }'
done
for example in "$work"/examples-*.sh; do
  grep -q 'PC_BACKEND=headless' "$example" || continue
  grep -q 'PC_VIDEO' "$example" && continue
  mkdir "$example.run"
  status=0
  (cd "$example.run" && PATH="$prefix/bin:$PATH" bash "$example" > out.txt 2>&1) || status=$?
  [ "$status" = 0 ] || { cat "$example" "$example.run/out.txt" >&2; fail "a manual page's example ends with status $status"; }
done
applications=("$work"/examples-mvt-appgen.*.sh.run/ab-MVT.APP)
[ -f "${applications[0]}" ] || fail "mvt-appgen(1)'s example wrote no ab-MVT.APP"

desktop=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ -f "${desktop[0]}" ] || fail "no desktop entry"
[ -f "${metainfo[0]}" ] || fail "no AppStream metadata"
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/mvt-loader.png" ] || fail "no ${size}x$size icon"
done
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "${desktop[@]}" || fail "desktop entry"; fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "${metainfo[@]}" > metainfo.txt || { cat metainfo.txt >&2; fail "AppStream metadata"; }
fi
echo "check_installed: the kit under $prefix works"
