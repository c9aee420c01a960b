#!/usr/bin/env bash
# Builds the release twice and checks that both give the same bytes:
#   scripts/check-reproducible.sh               two fresh clones of HEAD
#   scripts/check-reproducible.sh --build-dirs  this tree's build/windows (built
#                                               if it is not yet) against a second build folder
# and that each release's SHA256SUMS verifies.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/ensure-packages.sh" "${build_packages[@]}" git
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# release ROOT BUILD DIST [CMAKE OPTIONS...]: the release of the tree at ROOT.
release() {
    local tree=$1 folder=$2 dist=$3
    shift 3
    (
        source "$tree/scripts/common.sh"
        build_windows "$folder" "$@" >/dev/null
        make_dist "$folder" "$dist"
    )
}

if [ "${1:-}" = "--build-dirs" ]; then
    # The test command has just built build/windows: it is not built again.
    if [ -e "$build/windows/Kelvanspur.asi" ]; then
        make_dist "$build/windows" "$work/first"
    else
        release "$root" "$build/windows" "$work/first"
    fi
    # The second build makes what the release holds, and nothing else.
    windows_targets="Kelvanspur kelvanspur-settings-check" release "$root" "$build/windows-again" "$work/second" \
        -DKELVANSPUR_WINE_TESTS=OFF
else
    for copy in first second; do
        git clone -q "$root" "$work/$copy-clone"
        release "$work/$copy-clone" "$work/$copy-clone/build/windows" "$work/$copy" -DKELVANSPUR_WINE_TESTS=OFF
    done
fi

(cd "$work/first" && sha256sum --quiet -c SHA256SUMS)
(cd "$work/second" && sha256sum --quiet -c SHA256SUMS)
for file in "$work"/first/*; do
    cmp "$file" "$work/second/${file##*/}" || { echo "FAIL: ${file##*/} differs between the two builds" >&2; exit 1; }
done
echo "reproducible: $(cd "$work/first" && echo *) are the same bytes in both builds, and SHA256SUMS verifies"
