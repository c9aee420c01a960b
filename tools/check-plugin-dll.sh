#!/usr/bin/env bash
# Checks that a built Kelvanspur.asi loads on a player's machine with nothing
# but the host installed: the host's eight functions and system DLLs only,
# GetKeyState and GetTickCount imported, and nothing exported.
set -euo pipefail
dll=${1:?usage: check-plugin-dll.sh Kelvanspur.asi [objdump]}
objdump=${2:-x86_64-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")

fail() { echo "FAIL: $*" >&2; exit 1; }

# Imported names of one DLL, one a line.
imports_of() {
    awk -v dll="$1" '
        /^\tDLL Name: / { current = $3; next }
        /^$/ { current = "" }
        current == dll && /^\t[0-9a-f]+\t +[0-9]+  / { print $3 }
    ' <<<"$dump"
}

# The host's eight functions, as the import definitions name them.
expected_host=$(sed -n 's/^.*== *//p' "$(dirname "$0")/../src/hook/ScriptHookV.def" | tr -d '\r')
[ "$(wc -l <<<"$expected_host")" -eq 8 ] || fail "the import definitions do not name eight host functions"
actual_host=$(imports_of ScriptHookV.dll | LC_ALL=C sort)
[ "$actual_host" = "$(LC_ALL=C sort <<<"$expected_host")" ] ||
    fail "imports from ScriptHookV.dll differ from the eight host functions:"$'\n'"$actual_host"

imports_of USER32.dll | grep -qx GetKeyState || fail "GetKeyState is not imported from USER32.dll"
imports_of KERNEL32.dll | grep -qx GetTickCount || fail "GetTickCount is not imported from KERNEL32.dll"

while read -r name; do
    case "${name,,}" in
        scripthookv.dll | kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
        *) fail "imports from $name, which a player's machine may not have" ;;
    esac
done < <(awk '/^\tDLL Name: / { print $3 }' <<<"$dump")

exported=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { t = 1; next } t && /\[/ { print } t && /^$/ { t = 0 }' <<<"$dump")
[ -z "$exported" ] || fail "exports names:"$'\n'"$exported"
grep -q "Export Address Table 		00000000" <<<"$dump" || ! grep -q "Export Tables" <<<"$dump" ||
    fail "the export address table is not empty"

echo "ok: $dll imports the eight host functions, GetKeyState and GetTickCount, and exports nothing"
