#!/usr/bin/env bash
# Packs the plug-in of a Windows build tree as the release does, unpacks the zip
# into a fresh folder and drives the unpacked plug-in with the stand-in host
# under Wine: all six macros answer, and the sample ini finds the sample city
# list beside it.
#   scripts/package-test.sh [BUILD_DIR]   (default build/win32)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd)
tmp=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() {  # expect WHAT EXPECTED ACTUAL
    if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}

bash "$root/scripts/package.sh" --no-setup --no-build --build-dir "$build" --out "$tmp/dist" >/dev/null
version=$(sed -n 's/^FILEVERSION \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1.\2.\3.\4/p' \
    "$root/src/plugin/TBPvekMacro.rc")
expect "one zip named with the version" "TBPvekMacro-$version.zip" "$(cd "$tmp/dist" && ls)"

plugin="$tmp/unpacked"
mkdir "$plugin"
(cd "$plugin" && cmake -E tar xf "$tmp/dist/TBPvekMacro-$version.zip")
expect "files in the zip" "TBPvekMacro.ini TBPvekMacro.tbp cities.ini citylist.exe readme.txt" \
    "$(cd "$plugin" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')"
cmp -s "$plugin/readme.txt" "$root/doc/readme.txt" || fail "readme.txt differs from doc/readme.txt"
grep -q $'\r$' "$plugin/TBPvekMacro.ini" || fail "the sample ini has no CR LF line ends"

# Only Windows system DLLs: the plug-in and citylist.exe are single files.
for file in TBPvekMacro.tbp citylist.exe; do
    imports=$(i686-w64-mingw32-objdump -p "$plugin/$file" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    for dll in $imports; do
        case "$dll" in
            kernel32.dll | user32.dll | advapi32.dll | version.dll | msvcrt.dll | powrprof.dll) ;;
            *) fail "$file imports $dll" ;;
        esac
    done
done

host="$build/bin/tbphost.exe"
tbp="$plugin/TBPvekMacro.tbp"
# call DIR MACRO ARGS...: the plug-in's answer, with DIR as the current folder.
call() {
    local dir=$1
    shift
    (cd "$dir" && "$root/scripts/wine-run.sh" "$host" call "$tbp" "$@")
}

expect "name in the host's info" "Name: vek Diveri" "$(cd "$plugin" && "$root/scripts/wine-run.sh" "$host" info "$tbp" | head -1 | tr -d '\r')"
expect SWATCH "@214" "$(call "$plugin" SWATCH 'Tue, 08 Dec 2026 07:08:43 +0300')"
# The default pattern filled in whole: Windows, uptime and processor.
sysinfo=$(call "$plugin" SYSINFO)
case "$sysinfo" in
    "Windows "*" days "*" on "*[!\ ]) case "$sysinfo" in *"#"*) fail "SYSINFO left a token: '$sysinfo'" ;; *) echo "ok: SYSINFO answers '$sysinfo'" ;; esac ;;
    *) fail "SYSINFO answers '$sysinfo'" ;;
esac
expect PVER "$version" "$(call "$plugin" PVER "Z:$tbp")"
expect FIDO "2:5020/123.4" "$(call "$plugin" FIDO 'Some User <Some.User@p4.f123.n5020.z2.fidonet.org>')"
expect VEKMACROVERSION "vek Macro v0.6/5.12 (Morvil/QTZ)" "$(call "$plugin" VEKMACROVERSION)"

# The sample ini as shipped: .\cities.ini, found while the current folder is the plug-in's.
expect "CITY from the sample list, client in the plug-in's folder" "Moscow" "$(call "$plugin" CITY 2:5020/1)"
expect "CITY sample list, mail domain" "Springfield" "$(call "$plugin" CITY someone@mail.example.org)"
expect "CITY sample list, client elsewhere" "<none>" "$(call "$tmp" CITY 2:5020/1)"
# The manual's advice: the full path of the list works from any folder.
winpath="Z:$(echo "$plugin/cities.ini" | tr '/' '\\')"
sed -i "s|^sample=.*|sample=${winpath//\\/\\\\}\r|" "$plugin/TBPvekMacro.ini"
expect "CITY with the full path, client elsewhere" "Moscow" "$(call "$tmp" CITY 2:5020/1)"

# citylist.exe from the package makes a list that CITY answers from.
(cd "$plugin" && "$root/scripts/wine-run.sh" ./citylist.exe -o nodes.ini "Z:$root/examples/segment.txt" 2>/dev/null) ||
    fail "citylist.exe failed"
printf '[Files]\r\nnodes=%s\r\n' "Z:$(echo "$plugin/nodes.ini" | tr '/' '\\')" > "$plugin/TBPvekMacro.ini"
expect "CITY from a list citylist.exe made" "Gull Island" "$(call "$tmp" CITY 7:7001/12.2)"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package test passed"
