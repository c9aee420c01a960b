#!/usr/bin/env bash
# --set as a script uses it, with the checker's Windows build under Wine:
# set-values.sh WINE_RUN PREFIX CHECKER FOLDER. In FOLDER, a game folder
# with a settings file saved as Notepad saves it, it sets two values and
# checks every byte of the result and of the kept previous version.
set -euo pipefail
wine_run=$1 prefix=$2 checker=$3 folder=$4
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
: >ScriptHookV.dll
: >Kelvanspur.asi
printf 'My keys\r\nbHover: 45   ; E, for now\r\nbThrow:0x01\r\nSpeed_x: 10' >Kelvanspur_by_MUSKATI.ini
cp Kelvanspur_by_MUSKATI.ini before.ini
status=0
"$wine_run" "$prefix" "$checker" --set bHover=F --set "bThrow=Right mouse button" --set Speed_z=7.5 \
    </dev/null >report.txt 2>&1 || status=$?
cat report.txt
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
printf 'My keys\r\nbHover: 46   ; E, for now\r\nbThrow:0x02\r\nSpeed_x: 10\r\nSpeed_z: 7.5\r\n' >expected.ini
cmp Kelvanspur_by_MUSKATI.ini expected.ini || fail "the file is not as expected: $(od -c Kelvanspur_by_MUSKATI.ini)"
cmp Kelvanspur_by_MUSKATI.ini.bak before.ini || fail "the previous version was not kept as it was"
grep -q "Set bThrow to 0x02 (Right mouse button) on line 3." report.txt || fail "no word of bThrow"
grep -q "All well" report.txt || fail "the result was not checked"
[ ! -e Kelvanspur_by_MUSKATI.ini.new ] || fail "the new version was left beside the file"
echo "ok: two values set, every other byte kept, the previous version kept"
