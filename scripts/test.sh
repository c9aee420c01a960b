#!/usr/bin/env bash
# Runs every test: the native unit tests against the fake host, the checks on
# the real DLL, and the real DLL end to end in the host stand-in under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" "${test_packages[@]}"
build_windows
build_native
(cd "$build/native" && ctest --output-on-failure -j "$jobs")
(cd "$build/windows" && ctest --output-on-failure -j "$jobs")
