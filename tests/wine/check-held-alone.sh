#!/usr/bin/env bash
# The checker while another program holds the settings file open and shares
# it with no one: check-held-alone.sh WINE_RUN PREFIX CHECKER HOLD_FILE FOLDER.
# The file cannot be read, and the JSON says why with the code inUse.
set -euo pipefail
wine_run=$1 prefix=$2 checker=$3 hold_file=$4 folder=$5
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
: >ScriptHookV.dll
: >Kelvanspur.asi
printf 'bHover: 0x45\r\n' >Kelvanspur_by_MUSKATI.ini
"$wine_run" "$prefix" "$hold_file" Kelvanspur_by_MUSKATI.ini held.ready held.done alone &
holder=$!
fail() { touch held.done; wait "$holder" || true; echo "FAIL: $*" >&2; exit 1; }
# The holder's own bound ends this wait if it never opens the file.
while [ ! -e held.ready ]; do
    kill -0 "$holder" 2>/dev/null || fail "the holder ended without holding the file"
    sleep 0.05
done
status=0
"$wine_run" "$prefix" "$checker" --json </dev/null >report.json 2>&1 || status=$?
cat report.json
touch held.done
wait "$holder" || fail "the holder could not hold the file"
[ "$status" -eq 2 ] || fail "exit status $status, not 2"
python3 -c 'import json, sys; sys.exit(json.load(open("report.json"))["code"] != "inUse")' ||
    fail "the JSON code is not inUse"
echo "ok: a file held by another program alone is inUse"
