#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the run command need (as root):
# qt6-translations-l10n gives Qt's own dialogs their German texts, desktop-file-utils and
# appstream check the installed menu entry and metadata, dpkg-dev builds the Debian package,
# help2man makes the manual pages from the programs' help.
#   scripts/install-deps.sh [--fuzz]    --fuzz adds clang for the fuzz targets
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev libjpeg-dev
          libudev-dev qt6-charts-dev libqt6opengl6-dev xvfb xauth fonts-dejavu-core xdotool imagemagick
          qt6-translations-l10n desktop-file-utils appstream dpkg-dev help2man)
[ "${1:-}" = "--fuzz" ] && PACKAGES+=(clang)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
