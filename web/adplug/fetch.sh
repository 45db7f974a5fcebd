#!/bin/bash
# Fetches Debian's source packages of AdPlug and libbinio, the versions the
# native build links, through a source list of the build's own (a system's
# list may have no deb-src line), then lays out their headers as the native
# packages install them.  apt-get checks the files against the archive's
# signed index; dpkg-source checks them against the .dsc and applies
# Debian's patches.
# Usage: fetch.sh OUT ADPLUG_VERSION BINIO_VERSION
set -eu
out=$1 adplug=$2 binio=$3
mkdir -p "$out/apt/lists/partial" "$out/apt/cache/archives/partial" "$out/apt/parts"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  >"$out/apt/sources.list"
apt=(-o Dir::Etc::SourceList="$out/apt/sources.list" -o Dir::Etc::SourceParts="$out/apt/parts"
     -o Dir::State::Lists="$out/apt/lists" -o Dir::Cache="$out/apt/cache" -o APT::Sandbox::User=root)
apt-get -qq "${apt[@]}" update
rm -rf "$out/src"
mkdir -p "$out/src"
(cd "$out/src" && apt-get -qq "${apt[@]}" source "adplug=$adplug" "libbinio=$binio" >/dev/null)

adplug_dir=$(echo "$out"/src/adplug-*/)
binio_dir=$(echo "$out"/src/libbinio-*/)
include=$out/include
rm -rf "$include"
mkdir -p "$include/adplug" "$include/libbinio"
cp "$adplug_dir"/src/*.h "$include/adplug/"
upstream=${adplug#*:}
upstream=${upstream%%+*}
upstream=${upstream%-*}
sed "s/@VERSION@/$upstream/" "$adplug_dir/src/version.h.in" >"$include/adplug/version.h"
cp "$binio_dir"/src/*.h "$include/libbinio/"
# binio.h as Debian's configure makes it on a 64-bit host with a C++ standard library.
sed -e 's/@ENABLE_STRING@/1/' -e 's/@ENABLE_IOSTREAM@/1/' -e 's/@ISO_STDLIB@/1/' -e 's/@WITH_MATH@/1/' \
    -e 's/@TYPE_INT@/long long/' -e 's/@TYPE_FLOAT@/long double/' "$binio_dir/src/binio.h.in" >"$include/libbinio/binio.h"
# Where the build finds the sources, whatever the upstream folder's name.
ln -sfn "$(basename "$adplug_dir")" "$out/src/adplug"
ln -sfn "$(basename "$binio_dir")" "$out/src/libbinio"
touch "$out/fetched"
