#!/usr/bin/env bash
# A checker whose report cannot be written says so on standard error and
# ends with its own status, never with a verdict's.
# checker-says-why-it-stopped.sh WORK_FOLDER CHECKER... (the checker's
# command: the program, or the Windows one under tools/wine-run.sh)
set -euo pipefail
work=$1
shift
rm -rf "$work"
mkdir -p "$work"
printf 'bHover: 0x46\r\n' >"$work/Kelvanspur_by_MUSKATI.ini"
status=0
"$@" "$work" >/dev/full 2>"$work/err" || status=$?
said=$(cat "$work/err")
if [ "$status" -ne 70 ] || [[ "$said" != "kelvanspur-settings-check stopped: its report could not be written"* ]]; then
    echo "FAIL: with standard output full, status $status and: $said"
    exit 1
fi
echo "said: $said"
