# shellcheck shell=bash
# Sourced by ./dev and pc/web/build.sh: the upload details a build of the kit is
# made with, so that every build (build/, the sanitizer's, the package's, the
# benchmarks', the web's) writes the same header.
#   upload_settings_from BUILD
# fills the array upload_settings with cmake arguments. Each detail comes from
# the environment variable of its name where that is set (even to nothing),
# else from BUILD's cache (what `cmake --preset default -D...` left there);
# where neither has it the build's cache entry is removed, so that the build
# takes the default again.
upload_setting_names=(MVT_UPLOAD_BOARD_NAME MVT_UPLOAD_BOARD_PHONE MVT_UPLOAD_ALIAS MVT_UPLOAD_PASSWORD)

upload_settings_from() {
  local cache=$1/CMakeCache.txt name line
  upload_settings=()
  for name in "${upload_setting_names[@]}"; do
    if [ -n "${!name+set}" ]; then
      upload_settings+=("-D$name:STRING=${!name}")
    elif [ -f "$cache" ] && line=$(grep -m1 "^$name:" "$cache"); then
      upload_settings+=("-D$name:STRING=${line#*=}")
    else
      upload_settings+=("-U$name")
    fi
  done
}
