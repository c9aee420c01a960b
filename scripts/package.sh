#!/usr/bin/env bash
# Builds the plug-in and lays out dist/: Kelvanspur.asi, the sample settings
# file, an install text, and all three in a zip named with the version. Then
# runs the demo: the fresh DLL in the host stand-in under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" zip
build_windows
"$root/tools/check-plugin-dll.sh" "$build/windows/Kelvanspur.asi"

version=$(sed -n 's/^project(Kelvanspur VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
shipped=(Kelvanspur.asi Kelvanspur_by_MUSKATI.ini INSTALL.txt kelvanspur-settings-check.exe)
cp "$build/windows/Kelvanspur.asi" "$build/windows/kelvanspur-settings-check.exe" \
    "$root/package/Kelvanspur_by_MUSKATI.ini" "$root/package/INSTALL.txt" "$dist/"
(cd "$dist" && zip -q -X "Kelvanspur-$version.zip" "${shipped[@]}")
echo "dist/ holds:"
ls -1 "$dist"

demo="$build/demo"
mkdir -p "$demo"
echo
echo "Demo: Kelvanspur.asi in the host stand-in under Wine, one line a frame"
"$root/tools/wine-run.sh" "$build/windows/wineprefix" "$build/windows/host-standin/kelvanspur-host.exe" \
    "$dist/Kelvanspur.asi" "$root/scenarios/demo.txt" --workdir "$demo/game" \
    --trace "$demo/demo.trace" --plot "$demo/demo.svg"
echo
echo "Plot of the demo (top view and height over time): build/demo/demo.svg"
echo "Every native call of the demo: build/demo/demo.trace"
