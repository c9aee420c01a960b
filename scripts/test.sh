#!/usr/bin/env bash
# Runs every test: the native unit tests against the fake host (plain, with
# the scalar key-name scan and hash, and under the sanitizers with the
# million-pass soak), the checks on the real DLL and its release (same bytes from a second
# build), the real DLL end to end in the host stand-in under Wine, and
# bounded fuzzing runs of the settings reader and of the checker, side by
# side (FUZZ_SECONDS and CHECK_FUZZ_SECONDS, 45 each by default).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" "${test_packages[@]}"
build_windows
# The release of that build against one from a second build folder: the same bytes.
"$root/scripts/check-reproducible.sh" --build-dirs
# Each suite's report is kept apart, with the exit status of its run: the
# last line counts them all (tools/count-tests.sh).
declare -A statuses
report_of() { echo "$build/$1/tests.log"; }
run_ctest() {
    local folder=$1
    shift
    local status=0
    (cd "$build/$folder" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$(report_of "$folder")" ||
        status=$?
    statuses[$folder]=$status
}
# Tests that run while the next build compiles: none of their verdicts
# depends on load. start_ctest FOLDER [ARGS] starts them; report_ctest
# FOLDER waits for them and shows their report.
declare -A running
start_ctest() {
    local folder=$1
    shift
    (cd "$build/$folder" && ctest --output-on-failure -j "$jobs" "$@") >"$(report_of "$folder")" 2>&1 &
    running[$folder]=$!
}
report_ctest() {
    local status=0
    wait "${running[$1]}" || status=$?
    unset "running[$1]"
    cat "$(report_of "$1")"
    statuses[$1]=$status
}
trap 'for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
# The long race of --set against an editor is scripts/flake-check.sh's.
start_ctest windows -LE long
build_native
start_ctest native
build_sanitized
build_fuzz
report_ctest native
run_ctest native-sanitized
report_ctest windows
run_ctest fuzz
# The two fuzzers side by side, each on a core of its own where there are two.
echo "Fuzzing the settings reader for ${FUZZ_SECONDS:-45} s and the checker's whole run for ${CHECK_FUZZ_SECONDS:-45} s"
run_fuzz "${FUZZ_SECONDS:-45}" >"$build/fuzz/reader.out" 2>&1 &
running[reader]=$!
fuzzing=0
run_fuzz "${CHECK_FUZZ_SECONDS:-45}" settings_check_fuzz >"$build/fuzz/checker.out" 2>&1 || fuzzing=1
wait "${running[reader]}" || fuzzing=1
unset "running[reader]"
echo "The settings reader:"
cat "$build/fuzz/reader.out"
echo "The settings checker's whole run:"
cat "$build/fuzz/checker.out"

# A fault a fuzzer found fails the fuzz targets' report.
[ "$fuzzing" -eq 0 ] || statuses[fuzz]=1

echo
reports=()
for suite in native native-sanitized windows fuzz; do reports+=("${statuses[$suite]:-1}:$(report_of "$suite")"); done
"$root/tools/count-tests.sh" "${reports[@]}"
