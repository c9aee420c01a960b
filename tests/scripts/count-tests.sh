#!/usr/bin/env bash
# The test command's last line, from reports as ctest writes them: every
# failure counted, and a report without its summary never a pass.
# count-tests.sh TOOL WORK_FOLDER
set -euo pipefail
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
summary() { printf 'Test project /x\n    Start 1: A\n1/1 Test #1: A ....   Passed\n\n%s\n\nTotal Test time (real) =   1.00 sec\n' "$1"; }
summary '100% tests passed, 0 tests failed out of 7' >"$work/passing"
summary '85% tests passed, 2 tests failed out of 13' >"$work/failing"
summary '0% tests passed, 1 test failed out of 1' >"$work/one-failing"
printf 'Test project /x\nNo tests were found!!!\n' >"$work/none"
: >"$work/empty"
failures=0
# expect STATUS LINE RUN...: the tool's exit status and last line.
expect() {
    local want_status=$1 want_line=$2
    shift 2
    local status=0 line
    line=$("$tool" "$@" 2>/dev/null | tail -n 1) || status=$?
    if [ "$status" -ne "$want_status" ] || [ "$line" != "$want_line" ]; then
        echo "FAIL: $* gave \"$line\" and status $status, not \"$want_line\" and $want_status"
        failures=$((failures + 1))
    fi
}
expect 0 "tests: 14 passed, 0 failed" "0:$work/passing" "0:$work/passing"
expect 1 "tests: 18 passed, 2 failed" "0:$work/passing" "1:$work/failing"
# A failure counted though the run's status was lost.
expect 1 "tests: 18 passed, 2 failed" "0:$work/passing" "0:$work/failing"
expect 1 "tests: 7 passed, 1 failed" "0:$work/passing" "1:$work/one-failing"
# No summary: the suite did not run, or stopped before it ended.
expect 1 "tests: 7 passed, 1 failed" "0:$work/passing" "0:$work/none"
expect 1 "tests: 7 passed, 1 failed" "0:$work/passing" "0:$work/empty"
expect 1 "tests: 7 passed, 1 failed" "0:$work/passing" "0:$work/missing"
# A run that failed with nothing counted: a crash after the summary, a fuzzer's find.
expect 1 "tests: 7 passed, 1 failed" "1:$work/passing"
[ "$failures" -eq 0 ] && echo "every count holds"
