#!/usr/bin/env bash
# The settings file saved under its name in another case, which Windows
# opens as the same file: name-in-any-case.sh WINE_RUN PREFIX CHECKER FOLDER.
# Checked in the game folder and dragged onto the checker, and after --set,
# twice: All well each time, and never told to rename it or called another file.
set -euo pipefail
wine_run=$1 prefix=$2 checker=$3 folder=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
# expect STATUS ARGS...: the run's status, and nothing said of another name.
expect() {
    local want=$1
    shift
    local status=0
    "$wine_run" "$prefix" "$checker" "$@" </dev/null >report.txt 2>&1 || status=$?
    [ "$status" -eq "$want" ] || fail "$name, $*: exit status $status, not $want: $(cat report.txt)"
    if grep -E "is here|rename|name the file|saved later|not $name" report.txt; then
        fail "$name, $*: called another name"
    fi
}
for name in kelvanspur_by_muskati.ini KELVANSPUR_BY_MUSKATI.INI Kelvanspur_By_Muskati.Ini; do
    rm -rf "$folder"
    mkdir -p "$folder"
    cd "$folder"
    : >ScriptHookV.dll
    : >Kelvanspur.asi
    printf 'bHover: 0x46\r\nbThrow: 0x01\r\nSpeed_x: 10\r\nSpeed_y: 10\r\nSpeed_z: 5\r\n' >"$name"
    expect 0
    grep -q "All well" report.txt || fail "$name: not All well: $(cat report.txt)"
    expect 0 "$name"
    grep -q "All well" report.txt || fail "$name, dragged: not All well: $(cat report.txt)"
    for key in G H; do
        expect 0 --set "bHover=$key"
        grep -q "Set bHover to 0x4" report.txt || fail "$name: --set bHover=$key set nothing: $(cat report.txt)"
    done
    expect 0
    grep -qE "bHover +0x48" report.txt || fail "$name: the value set is not in force: $(cat report.txt)"
    [ "$(find . -maxdepth 1 -iname 'Kelvanspur_by_MUSKATI.ini' | wc -l)" -eq 1 ] || fail "$name: two settings files"
    grep -q "bHover: 0x47" ./*.[bB][aA][kK] || fail "$name: the .bak is not the version before"
    cd - >/dev/null
done
echo "ok: the settings file in any case is the settings file"
