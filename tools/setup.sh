#!/usr/bin/env bash
# Installs what building and testing the launcher needs on Debian 12; safe to run again.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang-format clang-tidy libgtest-dev libbenchmark-dev libstb-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest
    wine wine32:i386 wine64 fonts-wine fonts-liberation
    libxrender1:i386 libxcursor1:i386 libxrandr2:i386 libxi6:i386 libxinerama1:i386
    libxfixes3:i386 libxcomposite1:i386
    xvfb xdotool x11-utils imagemagick
    python3 python3-pil python3-numpy python3-pefile libjpeg-turbo-progs hyperfine
    nlohmann-json3-dev
    osslsigncode openssl python3-cryptography
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
