#!/usr/bin/env bash
# Runs a command and checks its exit status and what it prints (standard
# output and error together): expect-output.sh STATUS PATTERN COMMAND [ARGS].
set -uo pipefail
want=$1 pattern=$2
shift 2
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" -eq "$want" ] || { echo "FAIL: exit status $status, not $want" >&2; exit 1; }
grep -Eq -- "$pattern" <<<"$output" || { echo "FAIL: no line matches: $pattern" >&2; exit 1; }
