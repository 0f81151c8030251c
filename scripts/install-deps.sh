#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Non-interactive and idempotent; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qt6-translations-l10n
  libsqlite3-dev libxcb1-dev libssl-dev
  # An ENEX export writes each article's HTML as XML (libxml2's HTML parser); the exported files
  # are checked with an outside XML parser (xmllint).
  libxml2-dev libxml2-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  openbox trayer xdotool xclip imagemagick bc
  fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai
  poppler-utils unrtf chromium python3 unicode-data
  # Captured pictures come as WebP, GIF, SVG and more: Qt's decoders for the reading view; and the
  # second browser the capture road is tried in.
  qt6-image-formats-plugins libqt6svg6 firefox-esr
  clang-format
  fortunes fortunes-zh
  recoll python3-recoll
  xdg-utils
  desktop-file-utils appstream dpkg-dev file x11-utils
  clang
  libpoppler-qt6-dev libtesseract-dev libleptonica-dev tesseract-ocr-chi-sim tesseract-ocr-eng
  libquazip1-qt6-dev
)

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
