#!/usr/bin/env bash
# The main job: sets up, builds, then lets the stand-in host fill the sample
# template with every macro of the real plug-in under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
bin="$root/build/win32/bin"
# A city list made just now by citylist from a made-up nodelist segment.
"$root/scripts/wine-run.sh" "$bin/citylist.exe" -o "Z:$bin/segment-cities.ini" "Z:$root/examples/segment.txt"
# The plug-in reads its city lists through the ini file beside it.
printf '[Files]\r\nsample=Z:%s\r\nsegment=Z:%s\r\n' "$root/examples/cities.ini" "$bin/segment-cities.ini" \
    > "$bin/TBPvekMacro.ini"
"$root/scripts/wine-run.sh" "$bin/tbphost.exe" expand \
    -D 'ODateEn=Tue, 08 Dec 2026 07:08:43 +0300' \
    -D 'OFromAddr=Some User <Some.User@p4.f123.n5020.z2.fidonet.org>' \
    "$bin/TBPvekMacro.tbp" "Z:$root/examples/template.txt"
