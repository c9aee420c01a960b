#!/usr/bin/env bash
# The release as a player gets it: check-release.sh WINDOWS_BUILD VERSION.
# Lays the release out from the Windows build as scripts/package.sh does,
# unzips it into the build folder, and checks that the zip holds the four
# files a player copies, each with VERSION where the player or Windows looks
# for it, and INSTALL.txt what changed in VERSION, as Notepad shows it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
from=$1 version=$2
work="$from/runs/release"
rm -rf "$work"
make_dist "$from" "$work/dist"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

zip_name="Kelvanspur-$version.zip"
zips=$(cd "$work/dist" && echo *.zip)
[ "$zips" = "$zip_name" ] || fail "the release's zip is $zips, not $zip_name"
[ -f "$work/dist/$zips" ] || exit 1
python3 -m zipfile -e "$work/dist/$zips" "$work/unzipped"
shipped=$(cd "$work/unzipped" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | paste -sd ' ')
expected="INSTALL.txt Kelvanspur.asi Kelvanspur_by_MUSKATI.ini kelvanspur-settings-check.exe"
[ "$shipped" = "$expected" ] || fail "the zip holds $shipped, not $expected"

install="$work/unzipped/INSTALL.txt"
first_line=$(head -n 1 "$install" | tr -d '\r')
[ "$first_line" = "Kelvanspur $version - grab and throw with the railgun" ] ||
    fail "INSTALL.txt begins \"$first_line\", without Kelvanspur $version"
# What changed comes first for this version, and says something.
news=$(grep -m 1 -A 2 "^What's new in " "$install" | tr -d '\r' || true)
case $news in
    "What's new in $version ("*")"$'\n'"  "[![:space:]]*) ;;
    *) fail "INSTALL.txt's first \"What's new\" is not a part for $version: \"${news%%$'\n'*}\"" ;;
esac
# One line a change: a bullet that goes on to a second line is too long.
continued=$(awk '/^What.s new in / { news = 1 } news && /^    [^ ]/ { printf "%d ", NR }' "$install")
[ -z "$continued" ] || fail "INSTALL.txt's change on line(s) ${continued% } goes on past its line"
# Notepad shows every line whole, whatever its code page and width.
not_ascii=$(LC_ALL=C grep -n '[^[:print:]'$'\r'']' "$install" | cut -d: -f1 | tr '\n' ' ' || true)
[ -z "$not_ascii" ] || fail "INSTALL.txt has a character that is not ASCII on line(s) ${not_ascii% }"
too_long=$(awk 'length($0) > 80 || !/\r$/ { printf "%d ", NR }' "$install")
[ -z "$too_long" ] || fail "INSTALL.txt's line(s) ${too_long% } are longer than 79 characters or end without CR LF"

said=$("$root/tools/wine-run.sh" "$from/wineprefix" "$work/unzipped/kelvanspur-settings-check.exe" --version |
    tr -d '\r')
[ "$said" = "kelvanspur-settings-check $version" ] || fail "the zip's checker says \"$said\" to --version"
for file in Kelvanspur.asi kelvanspur-settings-check.exe; do
    "$root/tools/check-version-resource.py" "$work/unzipped/$file" "$version" "$file" || fail "$file's version resource"
done

if [ "$failures" -eq 0 ]; then
    echo "the release: $zip_name holds $shipped; each says $version, and INSTALL.txt what changed in it"
fi
[ "$failures" -eq 0 ]
