#!/usr/bin/env bash
# Runs the Wine end-to-end and endurance tests again and again on two cores
# (the first two this script may use) while stress-ng keeps four busy: scripts/flake-check.sh [RUNS]. A test
# that fails here depends on the machine's speed or load.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" stress-ng
build_windows >/dev/null
runs=${1:-20}
# The first two cores this script may use, whichever they are on this machine.
cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
stress-ng --cpu 4 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null || true' EXIT
failed=0
for run in $(seq 1 "$runs"); do
    if (cd "$build/windows" && taskset -c "$cores" ctest -j 2 -R '^(EndToEnd|Endurance)\.' --output-on-failure \
            >"$build/windows/flake-run-$run.log" 2>&1); then
        echo "run $run: $(grep -o '[0-9]*% tests passed.*' "$build/windows/flake-run-$run.log" | head -1)"
    else
        failed=$((failed + 1))
        echo "run $run: FAILED, see $build/windows/flake-run-$run.log"
        grep -E "\*\*\*|FAIL" "$build/windows/flake-run-$run.log" || true
    fi
done
echo "flake check: $((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
