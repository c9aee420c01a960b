#!/usr/bin/env bash
# Runs the tests under Wine again and again on two cores while stress-ng
# keeps four workers busy on the same two cores: scripts/flake-check.sh
# [RUNS]. The cores are the first two this script may use (so under taskset,
# two of those it was given); the tests and the load share them, as on a
# small machine that does other work. Each run is every test of the Windows
# build that the test command runs; after the runs, the long races of --set
# against an editor, three times. A test that fails here depends on the machine's
# speed or load.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" "${test_packages[@]}" stress-ng
build_windows >/dev/null
runs=${1:-20}
cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
echo "tests and load on cores $cores"
taskset -c "$cores" stress-ng --cpu 4 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null || true' EXIT
failed=0
for run in $(seq 1 "$runs"); do
    log="$build/windows/flake-run-$run.log"
    if (cd "$build/windows" && taskset -c "$cores" ctest -j 2 -LE long --output-on-failure >"$log" 2>&1); then
        echo "run $run: $(grep -o '[0-9]*% tests passed.*' "$log" | head -1)"
    else
        failed=$((failed + 1))
        echo "run $run: FAILED, see $log"
        grep -E "\*\*\*|FAIL" "$log" || true
    fi
done
# The long races, three times: 300 runs of --set each against an editor that
# saves every way, and against one that deletes the file and makes it anew.
for race in 1 2 3; do
    log="$build/windows/flake-run-long-$race.log"
    if (cd "$build/windows" && taskset -c "$cores" ctest -L long -V >"$log" 2>&1); then
        grep -o 'set while editing:.*' "$log" | sed "s/^/long race $race: /"
    else
        failed=$((failed + 1))
        echo "long race $race: FAILED, see $log"
    fi
done
runs=$((runs + 3))
echo "flake check: $((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
