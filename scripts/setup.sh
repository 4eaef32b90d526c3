#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# wine64 runs the 32-bit programs in a 64-bit prefix as on 64-bit Windows (WOW64).
# clang with its sanitizer and libFuzzer runtimes builds the fuzz targets; clang-format checks the format.
packages=(cmake make g++ libgtest-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 wine64 python3
    clang-14 libclang-rt-14-dev clang-format-14)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $SUDO dpkg --add-architecture i386
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
