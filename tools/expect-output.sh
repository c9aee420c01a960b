#!/usr/bin/env bash
# Runs a command and checks its exit status and what it prints (standard
# output and error together): expect-output.sh STATUS PATTERN COMMAND [ARGS].
set -uo pipefail
want=$1 pattern=$2
shift 2
# Under load, Wine now and then ends a program before it ran, with no
# output at all; every program tested here prints something, so such a run
# is made again, a few times at most.
for attempt in 1 2 3 4 5; do
    output=$("$@" 2>&1)
    status=$?
    [ -n "$output" ] && break
    echo "no output at all (attempt $attempt): run again" >&2
done
printf '%s\n' "$output"
[ "$status" -eq "$want" ] || { echo "FAIL: exit status $status, not $want" >&2; exit 1; }
grep -Eq -- "$pattern" <<<"$output" || { echo "FAIL: no line matches: $pattern" >&2; exit 1; }
