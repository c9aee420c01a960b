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

# Again and again in the same folder, as a player does: each time the
# result and the kept version before it, byte for byte.
again() {
    local request=$1 expected=$2 expected_status=${3:-0}
    cp Kelvanspur_by_MUSKATI.ini before.ini
    status=0
    "$wine_run" "$prefix" "$checker" --set "$request" </dev/null >report.txt 2>&1 || status=$?
    [ "$status" -eq "$expected_status" ] ||
        { cat report.txt; fail "--set $request: exit status $status, not $expected_status"; }
    printf "$expected" >expected.ini
    cmp Kelvanspur_by_MUSKATI.ini expected.ini || fail "--set $request: $(od -c Kelvanspur_by_MUSKATI.ini)"
    cmp Kelvanspur_by_MUSKATI.ini.bak before.ini || fail "--set $request: the .bak is not the version before"
}
again bThrow=G 'My keys\r\nbHover: 46   ; E, for now\r\nbThrow:0x47\r\nSpeed_x: 10\r\nSpeed_z: 7.5\r\n'
again bHover=0x35 'My keys\r\nbHover: 35   ; E, for now\r\nbThrow:0x47\r\nSpeed_x: 10\r\nSpeed_z: 7.5\r\n'
again Speed_x=2.5 'My keys\r\nbHover: 35   ; E, for now\r\nbThrow:0x47\r\nSpeed_x: 2.5\r\nSpeed_z: 7.5\r\n'
again bThrow=LMB 'My keys\r\nbHover: 35   ; E, for now\r\nbThrow:0x01\r\nSpeed_x: 2.5\r\nSpeed_z: 7.5\r\n'

# A line in force that looks commented out: a line is added after it, and
# the name stays whole. The checker still warns of the player's own line.
printf 'bThrow: 0x01\r\n# old: bHover: 0x47\r\n' >Kelvanspur_by_MUSKATI.ini
again bHover=F 'bThrow: 0x01\r\n# old: bHover: 0x47\r\nbHover: 0x46\r\n' 1
grep -q "line 3: bHover: 0x46" report.txt && ! grep -q "  line 3:" report.txt ||
    fail "the line added is not checked, or draws a warning: $(cat report.txt)"
grep -q "line 2 looks commented out but is in force, so a line was added after it" report.txt ||
    fail "no word of the line added: $(cat report.txt)"
# A key written as a name: the line takes the code.
printf 'bHover: Space\r\n' >Kelvanspur_by_MUSKATI.ini
again bHover=F 'bHover: 0x46\r\n'
grep -q "All well" report.txt || fail "not all well after setting over bHover: Space: $(cat report.txt)"

# A real fault: a folder where the previous version must go. Nothing is
# written, and the words name it; the file is byte for byte as it was.
rm -f Kelvanspur_by_MUSKATI.ini.bak
mkdir Kelvanspur_by_MUSKATI.ini.bak
cp Kelvanspur_by_MUSKATI.ini before.ini
status=0
"$wine_run" "$prefix" "$checker" --set bHover=G </dev/null >report.txt 2>&1 || status=$?
[ "$status" -eq 2 ] || { cat report.txt; fail "with a folder as the .bak: exit status $status, not 2"; }
grep -q "Nothing was written: Kelvanspur_by_MUSKATI.ini.bak, where the previous version is kept, is a folder" report.txt ||
    fail "with a folder as the .bak: $(cat report.txt)"
cmp Kelvanspur_by_MUSKATI.ini before.ini || fail "with a folder as the .bak the file changed: $(od -c Kelvanspur_by_MUSKATI.ini)"
[ ! -e Kelvanspur_by_MUSKATI.ini.new ] || fail "the new version was left beside the file"
rmdir Kelvanspur_by_MUSKATI.ini.bak
again bHover=G 'bHover: 0x47\r\n'
echo "ok: two values set, every other byte kept, the previous version kept; six more sets in the same folder, one refused"
