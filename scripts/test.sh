#!/usr/bin/env bash
# Runs every test: the native unit tests against the fake host, and the
# checks on the real DLL.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" "${test_packages[@]}"
build_windows
build_native
cd "$build/native"
ctest --output-on-failure -j "$jobs"
