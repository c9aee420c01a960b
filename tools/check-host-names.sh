#!/usr/bin/env bash
# Checks the host's decorated names a second way. The import definitions say
# which name the host exports for each of its eight functions; here clang
# compiles the plug-in's own declarations for the Microsoft ABI, which the
# host is built with, and the names it gives them must be the ones the
# import definitions, the plug-in's imports and the host stand-in's exports
# use. A wrong byte in the definitions would otherwise be built into the
# plug-in and the stand-in alike, and only the real host would refuse it.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: check-host-names.sh ScriptHookV.def Kelvanspur.asi STAND_IN_DLL WORK_FOLDER" >&2; exit 64; }
def=$1 plugin=$2 standin=$3 work=$4
root=$(cd "$(dirname "$0")/.." && pwd)
clang=${CLANGXX:-clang++}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
nm=${NM:-x86_64-w64-mingw32-nm}

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v "$clang" >/dev/null || fail "$clang is needed (Debian: apt-get install clang)"
sorted() { LC_ALL=C sort; }

mkdir -p "$work"
"$clang" --target=x86_64-pc-windows-msvc -std=c++20 -ffreestanding -nostdinc++ \
    -I "$root/tests/host-names" -I "$root/src" -c "$root/tests/host-names/HostNames.cpp" -o "$work/HostNames.obj"
msvc_names=$("$nm" "$work/HostNames.obj" | sed -n 's/^ *U __imp_//p' | sorted)
[ "$(wc -l <<<"$msvc_names")" -eq 8 ] || fail "the declarations compiled to these imports, not eight:"$'\n'"$msvc_names"

# compare WHAT NAMES: fails unless NAMES, sorted and one a line, are the compiler's.
compare() {
    [ "$2" = "$msvc_names" ] && return 0
    fail "$1 differ from the names the Microsoft ABI gives the declarations:"$'\n'"$(diff <(echo "$msvc_names") <(echo "$2") || true)"
}
compare "the names in $(basename "$def")" "$(sed -n 's/^.*== *//p' "$def" | tr -d '\r' | sorted)"
compare "the plug-in's imports from ScriptHookV.dll" "$("$objdump" -p "$plugin" | awk '
    /^\tDLL Name: / { current = $3; next }
    /^$/ { current = "" }
    current == "ScriptHookV.dll" && /^\t[0-9a-f]+\t +[0-9]+  / { print $3 }' | sorted)"
compare "the host stand-in's exports" "$("$objdump" -p "$standin" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
    table && /^$/ { table = 0 }
    table { print $3 }' | grep -v '^runStandIn$' | sorted)"
echo "ok: the import definitions, the plug-in's imports and the stand-in's exports name the host's eight functions as the Microsoft ABI does"
