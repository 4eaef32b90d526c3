#!/usr/bin/env bash
# Fails when a C++ file of the tree is not in the format that .clang-format states;
# with --fix it formats them instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
if ! "$format" --dry-run --Werror "${files[@]}"; then
    echo "format-check: files above are out of format; bash scripts/format-check.sh --fix formats them" >&2
    exit 1
fi
echo "format-check: ${#files[@]} files in format"
