#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Idempotent: only what is
# missing is installed, and apt is not touched at all when nothing is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  libgtk-4-dev libwebkitgtk-6.0-dev libx11-dev libbrotli-dev libicu-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing
  clang libclang-rt-14-dev
  # end-to-end tests
  xvfb xauth xdotool openbox wmctrl x11-utils imagemagick python3 python3-pytest openssl
  iproute2 util-linux
  # Windows cross build and its tests
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 python3-pefile
  # packages and installers, and their checks
  dpkg-dev file lintian desktop-file-utils appstream nsis osslsigncode
  # the .deb recommends them; present, so that installing it in the tests fetches nothing
  hunspell-es hunspell-en-us
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
