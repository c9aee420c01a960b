#!/usr/bin/env bash
# Writes the checker's expected answers for the fixture settings file
# (tests/fixtures/checker/every-kind.txt and .json) from the checker as it is
# now, with the fixture folder as FIXTURES, as the tests compare them. Run it
# after a change to what the checker says on purpose, and read the diff.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ $# -ge 1 ]; then
    checker=$1
else
    # The native checker, built as it is now.
    cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build/native" -j "$jobs" --target kelvanspur-settings-check >/dev/null
    checker=$build/native/kelvanspur-settings-check
fi
fixtures=$root/tests/fixtures/checker
for format in txt json; do
    options=()
    [ "$format" = json ] && options=(--json)
    # Exit status 1: the fixture is made of lines that fail or warn.
    status=0
    "$checker" "${options[@]}" "$fixtures/game/Kelvanspur_by_MUSKATI.ini" >"$fixtures/every-kind.$format.new" || status=$?
    [ "$status" -eq 1 ] || { echo "the checker ended with status $status, not 1" >&2; exit 1; }
    sed "s|$fixtures|FIXTURES|g" "$fixtures/every-kind.$format.new" >"$fixtures/every-kind.$format"
    rm "$fixtures/every-kind.$format.new"
done
git -C "$root" diff --stat -- "$fixtures"
