#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the demo need. Idempotent: does
# nothing when all of them are installed already.
set -euo pipefail

packages=(
  build-essential cmake pkgconf
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3
  dcmtk libdcmtk-dev libopenjp2-7-dev
  libsodium-dev
  libx11-dev libxcb1-dev libxcb-keysyms1-dev
  libbenchmark-dev valgrind
  fonts-arphic-uming fonts-wqy-microhei
  xvfb xauth xdotool x11-apps imagemagick poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${packages[@]}"
