#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix: a 32-bit prefix,
# or with VEK_WINE64=1 (scripts/wine64-run.sh) a 64-bit one of its own, where 32-bit
# programs run under WOW64 as on 64-bit Windows. The first caller creates the prefix;
# later ones wait for it.
set -e
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$here/.." && pwd)/build
if [ "${VEK_WINE64:-}" = 1 ]; then
    export WINEPREFIX=${WINEPREFIX64:-$build/wineprefix64} WINEARCH=win64
    # Debian keeps the 64-bit loader out of PATH.
    wine=$(command -v wine64 || true)
    [ -n "$wine" ] || wine=/usr/lib/wine/wine64
    if [ ! -x "$wine" ]; then
        echo "wine64 is missing: run scripts/setup.sh" >&2
        exit 1
    fi
else
    export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEARCH=win32
    wine=wine
fi
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export DISPLAY=
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$wine" wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
) 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
