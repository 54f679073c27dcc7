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
  # spell checking in the window (Spanish and English dictionaries), and the end-to-end
  # tests' private session bus with its stand-in notification service and the accessibility
  # bus (the find bar's count is read as a screen reader reads it)
  hunspell-es hunspell-en-us dbus-daemon python3-gi gir1.2-atspi-2.0 at-spi2-core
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
