#!/usr/bin/env bash
# upload_settings_test.sh SOURCE_DIR
# The upload details that ./dev and pc/web/build.sh give every build they make
# from build/: the environment over build/'s cache over the default, and the
# values, odd characters and all, compiled into the header of a build
# configured with them; the cache entries removed, that build is back on the
# defaults.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=cmake/upload_settings.sh
source "$source_dir/cmake/upload_settings.sh"

# A build/ configured with `-D`: three of the four details in its cache.
odd='Night "Owl" = 1;2 \ $HOME'
mkdir "$work/build"
cat >"$work/build/CMakeCache.txt" <<CACHE
# A comment line, as CMake writes them
MVT_UPLOAD_BOARD_NAME:STRING=$odd
MVT_UPLOAD_BOARD_PHONE:STRING=248-555-0123
MVT_UPLOAD_PASSWORD:STRING=from-the-cache
CACHE

# name | environment (unset: -) | expected argument
cases=(
  "MVT_UPLOAD_BOARD_NAME|-|-DMVT_UPLOAD_BOARD_NAME:STRING=$odd"
  "MVT_UPLOAD_BOARD_PHONE||-DMVT_UPLOAD_BOARD_PHONE:STRING="
  "MVT_UPLOAD_ALIAS|-|-UMVT_UPLOAD_ALIAS"
  "MVT_UPLOAD_PASSWORD|from the environment|-DMVT_UPLOAD_PASSWORD:STRING=from the environment"
)
unset "${upload_setting_names[@]}"
for case in "${cases[@]}"; do
  IFS='|' read -r name value _ <<<"$case"
  [ "$value" = - ] || export "$name=$value"
done
upload_settings_from "$work/build"
for i in "${!cases[@]}"; do
  expected=${cases[$i]#*|*|}
  [ "${upload_settings[$i]-}" = "$expected" ] ||
    fail "${cases[$i]%%|*}: argument '${upload_settings[$i]-}', expected '$expected'"
done
unset "${upload_setting_names[@]}"

# A build configured with them compiles them in; then, with no build/ to
# take them from, the same build goes back to the defaults.
header() { cat "$work/scratch/appgen/generated/upload_values.h"; }
configure() {
  cmake -S "$source_dir" -B "$work/scratch" -G Ninja -DMVT_TESTS=OFF -DMVT_TERMINAL=OFF -DMVT_WINDOW=OFF \
        "${upload_settings[@]}" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
}
MVT_UPLOAD_ALIAS="Guest" upload_settings_from "$work/build"
configure
for expected in 'kConfiguredBoardName[] = "Night \"Owl\" = 1;2 \\ $HOME";' \
                'kConfiguredBoardPhone[] = "248-555-0123";' 'kConfiguredAlias[] = "Guest";' \
                'kConfiguredPassword[] = "from-the-cache";'; do
  header | grep -qF "$expected" || fail "the build's header lacks $expected"
done
upload_settings_from "$work/nowhere"
configure
for expected in '"The Cobalt Vault"' '"313-555-0194"' '"MvT Applicant"' '"blockart"'; do
  header | grep -qF "$expected" || fail "back on the defaults, the header lacks $expected"
done

[ "$failures" = 0 ] && echo ok
