#!/usr/bin/env bash
# count-tests.sh STATUS:REPORT...: the test command's last line, from each
# ctest report with the exit status of its run. Every failure a summary
# counts is counted; a report without a summary, or a run that failed with
# none counted, counts as one failure. Exits 1 when anything failed.
set -euo pipefail
passed=0
failed=0
for run in "$@"; do
    status=${run%%:*}
    report=${run#*:}
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$report" 2>/dev/null | tail -n 1 || true)
    if [ -z "$line" ]; then
        echo "$report: no ctest summary, counted as a failure" >&2
        failed=$((failed + 1))
        continue
    fi
    suite_failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    suite_total=$(sed -E 's/.*out of ([0-9]+)$/\1/' <<<"$line")
    passed=$((passed + suite_total - suite_failed))
    failed=$((failed + suite_failed))
    if [ "$suite_failed" -eq 0 ] && [ "$status" -ne 0 ]; then
        echo "$report: the run ended with status $status, which its summary does not count: one failure" >&2
        failed=$((failed + 1))
    fi
done
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
