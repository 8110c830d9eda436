#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Non-interactive and idempotent; runs as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential
  clang
  libclang-rt-14-dev
  cmake
  ninja-build
  lld
  pkg-config
  libgtest-dev
  libgmock-dev
  tzdata
  locales-all
  libxml2-dev
  libxml2-utils
  libxlsxwriter-dev
  libzip-dev
  libfreexl-dev
  libreoffice-calc-nogui
  libssl-dev
  zlib1g-dev
  libjpeg62-turbo-dev
  libegl-dev
  libgl-dev
  libopengl-dev
  libglu1-mesa-dev
  libegl-mesa0
  libgl1-mesa-dri
  libfreetype-dev
  qt6-base-dev
  libqt6opengl6-dev
  qt6-translations-l10n
  poppler-utils
  fonts-liberation
  fonts-dejavu-core
  xvfb
  xauth
  desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      SUDO=(sudo)
    else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and there is no sudo here: run this script as root," >&2
      echo "or have them installed with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "These packages are missing: ${missing[*]}; this script installs them on Debian 12 with apt-get, which is not here." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  echo "installing the missing packages: ${missing[*]}"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
echo "dependencies present: ${#PACKAGES[@]} Debian packages"
