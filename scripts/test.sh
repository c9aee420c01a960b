#!/usr/bin/env bash
# Runs every test: the native unit tests against the fake host (plain, with
# the scalar key-name scan and hash, and under the sanitizers with the
# million-pass soak), the checks on the real DLL and its release (same bytes from a second
# build), the real DLL end to end in the host stand-in under Wine, and
# bounded fuzzing runs of the settings reader and of the checker
# (FUZZ_SECONDS, 60 by default; CHECK_FUZZ_SECONDS, 30).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" "${test_packages[@]}"
build_windows
# The release of that build against one from a second build folder: the same bytes.
"$root/scripts/check-reproducible.sh" --build-dirs
summary="$build/test-summary.log"
: >"$summary"
run_ctest() {
    local folder=$1
    shift
    (cd "$folder" && ctest --output-on-failure -j "$jobs" "$@") | tee -a "$summary"
}
# The Windows tests wait on Wine and its windows more than they compute, and
# no verdict of theirs depends on load: they run while the native builds
# compile, and their report follows the native tests'. The long race of
# --set against an editor is scripts/flake-check.sh's.
windows_log="$build/windows/tests.log"
(cd "$build/windows" && ctest --output-on-failure -j "$jobs" -LE long) >"$windows_log" 2>&1 &
windows_tests=$!
trap 'kill "$windows_tests" 2>/dev/null || true' EXIT
build_native
build_sanitized
build_fuzz
run_ctest "$build/native"
run_ctest "$build/native-sanitized"
windows_status=0
wait "$windows_tests" || windows_status=$?
tee -a "$summary" <"$windows_log"
[ "$windows_status" -eq 0 ]
run_ctest "$build/fuzz"
# The two fuzzers side by side, each on a core of its own where there are two.
echo "Fuzzing the settings reader for ${FUZZ_SECONDS:-60} s and the checker's whole run for ${CHECK_FUZZ_SECONDS:-30} s"
run_fuzz "${FUZZ_SECONDS:-60}" >"$build/fuzz/reader.out" 2>&1 &
reader=$!
run_fuzz "${CHECK_FUZZ_SECONDS:-30}" settings_check_fuzz >"$build/fuzz/checker.out" 2>&1 &
checker=$!
fuzzing=0
wait "$reader" || fuzzing=1
wait "$checker" || fuzzing=1
echo "The settings reader:"
cat "$build/fuzz/reader.out"
echo "The settings checker's whole run:"
cat "$build/fuzz/checker.out"
[ "$fuzzing" -eq 0 ]

# Every ctest run above passed, or this line would not be reached.
total=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$summary" | awk '{ sum += $1 } END { print sum }')
echo
echo "tests: $total passed, 0 failed"
