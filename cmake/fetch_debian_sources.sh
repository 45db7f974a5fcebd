#!/bin/bash
# Fetches Debian source packages at exact versions into OUT/src/NAME (the
# unpacked tree; its files beside it), through apt folders of the build's own
# under OUT/apt: the system's lists may hold no deb-src entry, and the build
# must not change them.  The deb-src list is made from the machine's own apt
# sources (the same archives, suites and keyrings as its deb entries of this
# release), or taken from MVT_DEB_SRC, one-line entries, where that is set.
# apt-get checks every file against the archive's signed index; dpkg-source
# checks them against the .dsc and applies Debian's patches.  OUT/fetched
# records what was fetched: asked for the same again, the script touches
# nothing, so that nothing built from the sources is built again.
# A NAME without a version is the newest version the archive holds (for a
# build whose target has no package of its own to match).
# Usage: fetch_debian_sources.sh OUT NAME[=VERSION]...
set -eu
out=$1
shift
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
wanted=$(printf '%s\n' "$@")
if [ -f "$out/fetched" ] && [ "$(cat "$out/fetched")" = "$wanted" ]; then
  exit 0
fi
rm -f "$out/fetched"

apt_dir=$out/apt
rm -rf "$apt_dir/parts"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
: >"$apt_dir/sources.list"
if [ -n "${MVT_DEB_SRC:-}" ]; then
  printf '%s\n' "$MVT_DEB_SRC" >"$apt_dir/setting.list"
  python3 "$here/deb_src_list.py" --any-suite "$apt_dir/parts" "$apt_dir/setting.list" || {
    echo "MVT_DEB_SRC holds no deb-src line (deb-src [signed-by=KEYRING] URI SUITE COMPONENT...)" >&2
    exit 1
  }
else
  list='' parts=''
  eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  python3 "$here/deb_src_list.py" --release "$release" "$apt_dir/parts" "$list" "$parts" || {
    echo "No archive of ${release:-this release} in the apt sources ($list, $parts):" \
         "set MVT_DEB_SRC to a deb-src line of one" >&2
    exit 1
  }
fi

apt=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
     -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get -qq "${apt[@]}" update
# An archive keeps the newest versions only: one installed before an update
# of its package is there no more.
missing=0
exact=()
for package in "$@"; do
  name=${package%%=*} version=${package#*=}
  if [ "$name" = "$package" ]; then
    version=$(apt-cache "${apt[@]}" showsrc --only-source "$name" 2>/dev/null | sed -n 's/^Version: //p' |
              sort -V | tail -n 1)
    [ -n "$version" ] || { echo "The archive holds no $name" >&2; missing=1; continue; }
    exact+=("$name=$version")
    continue
  fi
  exact+=("$package")
  held=$(apt-cache "${apt[@]}" showsrc --only-source "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | xargs)
  case " $held " in
    *" $version "*) ;;
    *) echo "The archive holds no $name $version, the version installed here (it holds: ${held:-none});" \
            "bring the installed packages up to date (apt-get upgrade) and build again" >&2
       missing=1 ;;
  esac
done
[ "$missing" = 0 ] || exit 1
rm -rf "$out/src"
mkdir -p "$out/src"
(cd "$out/src" && apt-get -qq "${apt[@]}" source "${exact[@]}" >/dev/null)
# Where a build finds each tree, whatever its upstream version:
# NAME-UPSTREAM, the version without its epoch and Debian revision.
for package in "${exact[@]}"; do
  name=${package%%=*} version=${package#*=}
  upstream=${version#*:}
  ln -sfn "$name-${upstream%-*}" "$out/src/$name"
  [ -d "$out/src/$name/" ] || { echo "apt-get source $package unpacked no $name-${upstream%-*}" >&2; exit 1; }
done
printf '%s\n' "$wanted" >"$out/fetched"
