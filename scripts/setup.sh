#!/usr/bin/env bash
# Installs what the build, the tests and the run command need (Debian 12).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libgl1-mesa-dev
  libsqlite3-dev sqlite3 mdbtools-dev
  libgtest-dev libbenchmark-dev
  qt6-translations-l10n fonts-liberation xvfb xauth poppler-utils openbox x11-utils libxcb1-dev
  libcups2-dev cups printer-driver-cups-pdf
  clang libclang-rt-14-dev lld
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
