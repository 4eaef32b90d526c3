#!/usr/bin/env bash
# Sets up the machine, builds the release plug-in and citylist.exe, and writes
# dist/TBPvekMacro-<version>.zip: the plug-in, readme.txt, a sample main ini, a
# sample city list and citylist.exe.
#   scripts/package.sh [--no-setup] [--no-build] [--build-dir DIR] [--out DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/win32" out="$root/dist" setup=1 compile=1
while [ $# -gt 0 ]; do
    case "$1" in
        --no-setup) setup=0 ;;
        --no-build) compile=0 ;;
        --build-dir) build=$2; shift ;;
        --out) out=$2; shift ;;
        *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

[ "$setup" -eq 0 ] || "$root/scripts/setup.sh"
if [ "$compile" -eq 1 ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
    cmake --build "$build" --target TBPvekMacro citylist -j2
fi

# The version the plug-in's own resource gives.
version=$(sed -n 's/^FILEVERSION \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1.\2.\3.\4/p' \
    "$root/src/plugin/TBPvekMacro.rc")
[ -n "$version" ] || { echo "package.sh: no FILEVERSION in TBPvekMacro.rc" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$build/bin/TBPvekMacro.tbp" "$build/bin/citylist.exe" "$stage/"
cp "$root/doc/readme.txt" "$root/doc/TBPvekMacro.ini" "$stage/"
cp "$root/examples/cities.ini" "$stage/cities.ini"

mkdir -p "$out"
rm -f "$out"/TBPvekMacro-*.zip
zip="$out/TBPvekMacro-$version.zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip \
    TBPvekMacro.tbp readme.txt TBPvekMacro.ini cities.ini citylist.exe)
echo "$zip"
