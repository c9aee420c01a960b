#!/usr/bin/env bash
# Builds the plug-in and lays out dist/: Kelvanspur.asi, the sample settings
# file, an install text that ends with what changed, the settings checker,
# all four in a zip named with the version, and SHA256SUMS. Then runs the
# demo: the fresh DLL in the host stand-in under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}"
build_windows
"$root/tools/check-plugin-dll.sh" "$build/windows/Kelvanspur.asi"

dist="$root/dist"
make_dist "$build/windows" "$dist"
echo "dist/ holds:"
(cd "$dist" && awk '{ print $2 }' SHA256SUMS | xargs ls -l --time-style=+ -- SHA256SUMS |
    awk '{ printf "  %-34s %9s bytes\n", $NF, $5 }')

demo="$build/demo"
mkdir -p "$demo"
echo
echo "Demo: Kelvanspur.asi in the host stand-in under Wine"
status=0
"$root/tools/wine-run.sh" "$build/windows/wineprefix" "$build/windows/host-standin/kelvanspur-host.exe" \
    "$dist/Kelvanspur.asi" "$root/scenarios/demo.txt" --workdir "$demo/game" \
    --trace "$demo/demo.trace" --plot "$demo/demo.svg" >"$demo/demo.log" || status=$?
grep -v '^frame \|^-- frame ' "$demo/demo.log" | sed 's/^/  /'
echo
echo "  every frame:       ${demo#"$root"/}/demo.log"
echo "  every native call: ${demo#"$root"/}/demo.trace"
echo "  plot:              ${demo#"$root"/}/demo.svg"
exit "$status"
