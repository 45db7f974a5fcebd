#!/bin/bash
# Lays out the headers of Debian's AdPlug and libbinio sources as their
# packages install them, with the two that their configure scripts make.
# Usage: headers.sh SRC INCLUDE (SRC holds the trees as adplug/ and libbinio/)
set -eu
src=$1 include=$2
rm -rf "$include"
mkdir -p "$include/adplug" "$include/libbinio"
cp "$src"/adplug/src/*.h "$include/adplug/"
# The upstream version, from the tree's name (adplug-2.3.3+dfsg: 2.3.3).
upstream=$(basename "$(readlink "$src/adplug")")
upstream=${upstream#adplug-}
sed "s/@VERSION@/${upstream%%+*}/" "$src/adplug/src/version.h.in" >"$include/adplug/version.h"
cp "$src"/libbinio/src/*.h "$include/libbinio/"
# binio.h as Debian's configure makes it on a 64-bit host with a C++ standard library.
sed -e 's/@ENABLE_STRING@/1/' -e 's/@ENABLE_IOSTREAM@/1/' -e 's/@ISO_STDLIB@/1/' -e 's/@WITH_MATH@/1/' \
    -e 's/@TYPE_INT@/long long/' -e 's/@TYPE_FLOAT@/long double/' "$src/libbinio/src/binio.h.in" >"$include/libbinio/binio.h"
