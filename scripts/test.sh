#!/usr/bin/env bash
# Runs every test: the native unit tests against the fake host (plain and
# under the sanitizers, with the million-pass soak), the checks on the real
# DLL, the real DLL end to end in the host stand-in under Wine, and a
# bounded fuzzing run of the settings reader (FUZZ_SECONDS, 60 by default).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" "${test_packages[@]}"
build_windows
build_native
build_sanitized
build_fuzz
(cd "$build/native" && ctest --output-on-failure -j "$jobs")
(cd "$build/native-sanitized" && ctest --output-on-failure -j "$jobs")
(cd "$build/windows" && ctest --output-on-failure -j "$jobs")
(cd "$build/fuzz" && ctest --output-on-failure)
echo "Fuzzing the settings reader for ${FUZZ_SECONDS:-60} s"
run_fuzz "${FUZZ_SECONDS:-60}"
