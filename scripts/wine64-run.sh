#!/usr/bin/env bash
# Runs a (32-bit) Windows program in the build tree's own 64-bit Wine prefix, under
# WOW64 as on 64-bit Windows; kept apart from the 32-bit prefix of wine-run.sh.
VEK_WINE64=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/wine-run.sh" "$@"
