#!/usr/bin/env bash
# The checker while another program holds a file open:
# held-by-another-program.sh WINE_RUN PREFIX CHECKER HOLD_FILE FOLDER CASE.
# backup: the .bak is held and no one may replace it; --set writes nothing,
# its words name the .bak, and the file stays as it was.
# alone: the settings file is held and shared with no one; it cannot be
# read, and the JSON says why with the code inUse.
set -euo pipefail
wine_run=$1 prefix=$2 checker=$3 hold_file=$4 folder=$5 case=$6
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
: >ScriptHookV.dll
: >Kelvanspur.asi
printf 'bHover: 0x45\r\n' >Kelvanspur_by_MUSKATI.ini
printf 'bHover: 0x47\r\n' >Kelvanspur_by_MUSKATI.ini.bak
cp Kelvanspur_by_MUSKATI.ini before.ini
case $case in
    backup) "$wine_run" "$prefix" "$hold_file" Kelvanspur_by_MUSKATI.ini.bak held.ready held.done & ;;
    alone) "$wine_run" "$prefix" "$hold_file" Kelvanspur_by_MUSKATI.ini held.ready held.done alone & ;;
    *) echo "no such case: $case" >&2; exit 2 ;;
esac
holder=$!
fail() { touch held.done; wait "$holder" || true; echo "FAIL: $*" >&2; exit 1; }
# The holder's own bound ends this wait if it never opens the file.
while [ ! -e held.ready ]; do
    kill -0 "$holder" 2>/dev/null || fail "the holder ended without holding the file"
    sleep 0.05
done
status=0
if [ "$case" = backup ]; then
    "$wine_run" "$prefix" "$checker" --set bHover=F </dev/null >report.txt 2>&1 || status=$?
else
    "$wine_run" "$prefix" "$checker" --json </dev/null >report.txt 2>&1 || status=$?
fi
cat report.txt
touch held.done
wait "$holder" || fail "the holder could not hold the file"
[ "$status" -eq 2 ] || fail "exit status $status, not 2"
if [ "$case" = backup ]; then
    grep -q "Nothing was written: Kelvanspur_by_MUSKATI.ini.bak, where the previous version is kept, cannot be replaced" \
        report.txt || fail "the words do not name the .bak"
    cmp Kelvanspur_by_MUSKATI.ini before.ini || fail "the file changed: $(od -c Kelvanspur_by_MUSKATI.ini)"
    [ ! -e Kelvanspur_by_MUSKATI.ini.new ] || fail "the new version was left beside the file"
    echo "ok: nothing written while the .bak is held, and the .bak named"
else
    python3 -c 'import json, sys; sys.exit(json.load(open("report.txt"))["code"] != "inUse")' ||
        fail "the JSON code is not inUse"
    echo "ok: a file held by another program alone is inUse"
fi
