#!/usr/bin/env bash
# Measures the per-frame settings read against a bare read of the same file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" cmake make g++ libbenchmark-dev googletest libgtest-dev nlohmann-json3-dev
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/native" -j "$jobs" --target bench
"$build/native/bench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true "$@"
