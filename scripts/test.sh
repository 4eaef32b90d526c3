#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the native unit
# tests, then the end-to-end tests of the real DLL under 32-bit Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
status=0
(cd "$root/build/native" && ctest --output-on-failure) || status=1
(cd "$root/build/win32" && ctest --output-on-failure) || status=1
exit $status
