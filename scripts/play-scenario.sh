#!/usr/bin/env bash
# Plays a scenario with the real Kelvanspur.asi in the host stand-in, under
# Wine, as the end-to-end tests do: scripts/play-scenario.sh SCENARIO
# [--trace FILE] [--plot FILE.svg] [--quiet]. It builds the Windows build
# first; the game folder it plays in is build/windows/runs/by-hand/NAME.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -ge 1 ] || { echo "usage: scripts/play-scenario.sh SCENARIO [--trace FILE] [--plot FILE.svg] [--quiet]" >&2; exit 64; }
scenario=$1
shift
"$root/scripts/ensure-packages.sh" "${build_packages[@]}"
build_windows >/dev/null
"$root/tools/wine-run.sh" "$build/windows/wineprefix" "$build/windows/host-standin/kelvanspur-host.exe" \
    "$build/windows/Kelvanspur.asi" "$scenario" --workdir "$build/windows/runs/by-hand/$(basename "$scenario" .txt)" "$@"
