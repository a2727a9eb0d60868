#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Asks dpkg first; apt-get runs only when something is missing.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  qt6-base-dev
  qt6-base-dev-tools
  xdg-utils
  libsqlite3-dev
  sqlite3
  python3
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  ccache
  fonts-dejavu-core
  xvfb
  xauth
  netpbm
  imagemagick
  libzint-dev
  poppler-utils
  zbar-tools
  gdal-bin
  python3-dbfread
  libdbd-xbase-perl
  python3-serial
  socat
  jpnevulator
  libpalm-pdb-perl
  xxd
  iproute2
  file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq </dev/null
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
