#!/usr/bin/env bash
# Fetches Debian's source of the Brotli library for the Windows cross build, which compiles
# its decoder from it (Debian packages Brotli for the host only).
#
#   scripts/fetch-brotli-source.sh DEST     afterwards DEST/c/include/brotli/decode.h exists
#
# apt works from a private copy of the system's package sources, turned into source entries,
# and a private state folder: the system's apt configuration is left as it is. apt checks the
# downloaded files against the distribution's signed index.
set -euo pipefail

dest=${1:?usage: $0 DEST}
if [[ -f $dest/c/include/brotli/decode.h ]]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/src"

# The system's binary package sources, as source package sources.
if [[ -f /etc/apt/sources.list ]]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$work/sources.list"
else
  : > "$work/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [[ -f $f ]] || continue
  case $f in
    *.sources) sed 's/^Types: deb$/Types: deb-src/' "$f" > "$work/parts/$(basename "$f")" ;;
    *.list) sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" > "$work/parts/$(basename "$f")" ;;
  esac
done

apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
          -o "APT::Sandbox::User=root" -qq)
apt-get "${apt_opts[@]}" update
# The same source version as the host's Brotli library where it can be had, else the one of
# the release (the upstream tarball, which is all the build uses, is the same).
version=$(dpkg-query -W -f='${source:Version}' libbrotli-dev 2>/dev/null || true)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-stable}")
cd "$work/src"
if ! { [[ -n $version ]] && apt-get "${apt_opts[@]}" source --download-only "brotli=$version" 2>/dev/null; }; then
  rm -f ./*
  apt-get "${apt_opts[@]}" source --download-only "brotli/$codename"
fi
cd - > /dev/null
tar -xzf "$work"/src/brotli_*.orig.tar.gz -C "$work/src"

mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$work"/src/brotli-*/ "$dest"
test -f "$dest/c/include/brotli/decode.h"
