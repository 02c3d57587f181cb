#!/usr/bin/env bash
# Installs the cross compilers (i686 and x86-64, win32 thread model), Wine,
# Xvfb, xdotool, Python and unzip (the release packages), shellcheck (the
# Linux launcher), zlib for the test inspector's screenshots (mingw-w64 and native), the
# machine-code test libraries and clang with libFuzzer
# from Debian's packages.
# Does nothing when all of them are present.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 wine wine32:i386 wine64 xvfb xdotool \
         libunicorn-dev libcapstone-dev libgtest-dev libgmock-dev libbenchmark-dev cmake g++ x11-utils \
         fonts-dejavu-extra clang-14 libclang-rt-14-dev python3 unzip shellcheck libz-mingw-w64-dev \
         zlib1g-dev; do
  have_pkg "$p" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${need[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
