#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the native unit
# tests, the same tests built with AddressSanitizer and UBSan, the end-to-end
# tests of the real DLL under 32-bit Wine and under WOW64 in a 64-bit prefix, and a
# short run of every fuzz target.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVEK_SANITIZE=ON >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
status=0
"$root/scripts/format-check.sh" || status=1
(cd "$root/build/native" && ctest --output-on-failure) || status=1
# Any sanitizer finding ends the test program with an error.
(cd "$root/build/asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure) || status=1
(cd "$root/build/win32" && ctest --output-on-failure) || status=1
# Every fuzz target on its seeds and regressions, then a few seconds of fuzzing each.
"$root/scripts/fuzz.sh" --smoke || status=1
exit $status
