#!/usr/bin/env bash
# Runs a (32-bit) Windows program in the build tree's own 64-bit Wine prefix, where
# it runs under WOW64 as on 64-bit Windows. The first caller creates the prefix;
# later ones wait for it. Kept apart from the 32-bit prefix of wine-run.sh.
set -e
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${WINEPREFIX64:-$(cd "$here/.." && pwd)/build/wineprefix64}
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export DISPLAY=
# Debian keeps the 64-bit loader out of PATH.
wine64=$(command -v wine64 || true)
[ -n "$wine64" ] || wine64=/usr/lib/wine/wine64
if [ ! -x "$wine64" ]; then
    echo "wine64 is missing: run scripts/setup.sh" >&2
    exit 1
fi
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$wine64" wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
) 9>"$WINEPREFIX.lock"
exec "$wine64" "$@"
