#!/usr/bin/env bash
# --set while another program holds the .bak open and lets no one replace
# it: set-with-held-backup.sh WINE_RUN PREFIX CHECKER HOLD_FILE FOLDER.
# Nothing is written, the words name the .bak, and the file stays as it was.
set -euo pipefail
wine_run=$1 prefix=$2 checker=$3 hold_file=$4 folder=$5
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
: >ScriptHookV.dll
: >Kelvanspur.asi
printf 'bHover: 0x45\r\n' >Kelvanspur_by_MUSKATI.ini
printf 'bHover: 0x47\r\n' >Kelvanspur_by_MUSKATI.ini.bak
cp Kelvanspur_by_MUSKATI.ini before.ini
"$wine_run" "$prefix" "$hold_file" Kelvanspur_by_MUSKATI.ini.bak held.ready held.done &
holder=$!
fail() { touch held.done; wait "$holder" || true; echo "FAIL: $*" >&2; exit 1; }
# The holder's own bound ends this wait if it never opens the file.
while [ ! -e held.ready ]; do
    kill -0 "$holder" 2>/dev/null || fail "the holder ended without holding the .bak"
    sleep 0.05
done
status=0
"$wine_run" "$prefix" "$checker" --set bHover=F </dev/null >report.txt 2>&1 || status=$?
cat report.txt
touch held.done
wait "$holder" || fail "the holder could not hold the .bak"
[ "$status" -eq 2 ] || fail "exit status $status, not 2"
grep -q "Nothing was written: Kelvanspur_by_MUSKATI.ini.bak, where the previous version is kept, cannot be replaced" \
    report.txt || fail "the words do not name the .bak"
cmp Kelvanspur_by_MUSKATI.ini before.ini || fail "the file changed: $(od -c Kelvanspur_by_MUSKATI.ini)"
[ ! -e Kelvanspur_by_MUSKATI.ini.new ] || fail "the new version was left beside the file"
echo "ok: nothing written while the .bak is held, and the .bak named"
