#!/usr/bin/env bash
# Measures the per-frame settings check and read against a bare read of the
# same file: natively with Google Benchmark, then the real DLL under Wine in
# the host stand-in (--measure); and the peak memory of the checker's --set
# on a 100 MiB file; and the checker under Wine beside the checker of
# 225abca, the version its speed is held to. Arguments go to the native
# benchmark.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" libbenchmark-dev googletest libgtest-dev libicu-dev \
    librapidcheck-dev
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

# The checker's time on 10 MB of notes, on 10 MB of one line that gets a
# finding, and on 10 MB of such lines and of notes without a comment mark,
# each line of its own text (which the checker cannot judge once for all),
# under Wine on one core, beside the checker of 225abca built from the same
# history. The best of three runs, to leave out what other work on
# the core costs; each time includes Wine's start.
echo
echo "The checker under Wine on one core, seconds (best of 3), against 225abca:"
baseline=$build/baseline-225abca
if [ ! -e "$baseline/windows/kelvanspur-settings-check.exe" ]; then
    rm -rf "$baseline/src"
    mkdir -p "$baseline/src"
    git -C "$root" archive 225abca | tar -x -C "$baseline/src"
    cmake -S "$baseline/src" -B "$baseline/windows" -DCMAKE_TOOLCHAIN_FILE="$baseline/src/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$baseline/windows" -j "$jobs" --target kelvanspur-settings-check >/dev/null
fi
files=$build/runs/checker-speed
mkdir -p "$files/notes" "$files/warnings" "$files/distinct" "$files/own-notes"
python3 - "$files" <<'EOF'
import sys
folder = sys.argv[1]
for sub, line in (("notes", "; This line is a note about the settings, which the plug-in passes over\r\n"),
                  ("warnings", "bHover: E\r\n")):
    with open(f"{folder}/{sub}/Kelvanspur_by_MUSKATI.ini", "w", newline="") as out:
        out.write(line * (10_000_000 // len(line)))
with open(f"{folder}/distinct/Kelvanspur_by_MUSKATI.ini", "w", newline="") as out:
    out.write("".join(f"bHover: E ; {n}\r\n" for n in range(10_000_000 // 19)))
with open(f"{folder}/own-notes/Kelvanspur_by_MUSKATI.ini", "w", newline="") as out:
    note = "This line is note {} about the settings, which the plug-in passes over\r\n"
    out.write("".join(note.format(n) for n in range(10_000_000 // len(note.format(100000)))))
EOF
core=$(( $(nproc) - 1 ))
best_time() {
    python3 - "$@" <<'EOF'
import subprocess, sys, time
def once():
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
print(f"{min(once() for _ in range(3)):.2f}")
EOF
}
wine_run=("$root/tools/wine-run.sh" "$build/windows/wineprefix")
"${wine_run[@]}" --start-server
printf '%-12s %8s %8s %6s\n' "10 MB of" "225abca" "now" "ratio"
for kind in notes warnings distinct own-notes; do
    was=$(best_time taskset -c "$core" "${wine_run[@]}" "$baseline/windows/kelvanspur-settings-check.exe" "$files/$kind")
    now=$(best_time taskset -c "$core" "${wine_run[@]}" "$build/windows/kelvanspur-settings-check.exe" "$files/$kind")
    printf '%-12s %8s %8s %6s\n' "$kind" "$was" "$now" "$(python3 -c "print(f'{$now / $was:.2f}')")"
done
"${wine_run[@]}" --stop-server
