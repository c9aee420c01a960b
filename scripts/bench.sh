#!/usr/bin/env bash
# Measures the per-frame settings check and read against a bare read of the
# same file: natively with Google Benchmark, then the real DLL under Wine in
# the host stand-in (--measure); and the peak memory of the checker's --set
# on a 100 MiB file. Arguments go to the native benchmark.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" libbenchmark-dev googletest libgtest-dev libicu-dev
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/native" -j "$jobs" --target bench kelvanspur-settings-check
"$build/native/bench" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"

echo
echo "The checker's --set on a large file, its peak memory:"
"$root/tools/set-memory.py" "$build/native/kelvanspur-settings-check" "$build/runs/set-memory"

build_windows >/dev/null
echo
echo "Under Wine, the real Kelvanspur.asi in the host stand-in:"
"$root/tools/wine-run.sh" "$build/windows/wineprefix" "$build/windows/host-standin/kelvanspur-host.exe" \
    "$build/windows/Kelvanspur.asi" "$root/scenarios/endurance/closed-gate.txt" --measure 20000 \
    --workdir "$build/windows/runs/measure"
