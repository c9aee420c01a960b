#!/usr/bin/env bash
# Fuzzes the settings reader, then the checker's whole run, each for as long
# as asked: scripts/fuzz.sh SECONDS.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" cmake make clang libclang-rt-14-dev
build_fuzz
run_fuzz "${1:-600}"
run_fuzz "${1:-600}" settings_check_fuzz
