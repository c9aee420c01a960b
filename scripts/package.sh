#!/usr/bin/env bash
# Builds the plug-in and lays out dist/: Kelvanspur.asi, the sample settings
# file, an install text, and all three in a zip named with the version.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" zip
build_windows
"$root/tools/check-plugin-dll.sh" "$build/windows/Kelvanspur.asi"

version=$(sed -n 's/^project(Kelvanspur VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/windows/Kelvanspur.asi" "$root/package/Kelvanspur_by_MUSKATI.ini" \
    "$root/package/INSTALL.txt" "$dist/"
(cd "$dist" && zip -q -X "Kelvanspur-$version.zip" Kelvanspur.asi Kelvanspur_by_MUSKATI.ini INSTALL.txt)
echo "dist/ holds:"
ls -1 "$dist"
