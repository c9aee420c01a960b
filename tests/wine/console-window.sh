#!/usr/bin/env bash
# The double-clicked checker in Wine's own console window, on a virtual
# display, as a player meets it: console-window.sh WINE_RUN PREFIX CHECKER
# FOLDER SHOT. In FOLDER, made anew as a game folder with the checker copied
# in, real key presses in a keyboard's order: H, Shift+G, Y must set the
# hover key to 0x47 (G, not Shift); T, a left click over the window, Y the
# throw key to 0x01; Esc closes the window. The last screen before Esc is
# kept as the picture SHOT.
set -euo pipefail
wine_run=$1 prefix=$2 checker=$3 folder=$4 shot=$5
rm -rf "$folder"
mkdir -p "$folder" "$(dirname "$shot")"
cd "$folder"
: >ScriptHookV.dll
: >Kelvanspur.asi
cp "$checker" kelvanspur-settings-check.exe
printf 'bHover: 0x45\r\nbThrow: 0x02\r\n' >Kelvanspur_by_MUSKATI.ini
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display of its own, on the first number nobody holds.
display=
for number in $(seq 40 99); do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then display=$number; break; fi
done
[ -n "$display" ] || fail "no free display number"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
started=
cleanup() {
    [ -z "$started" ] || kill "$started" 2>/dev/null || true
    "$wine_run" "$prefix" --stop-server 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# The prefix's server for this run alone, started on this display.
KELVANSPUR_DISPLAY=$DISPLAY "$wine_run" "$prefix" --start-server

# As a double-click starts it: Wine opens its console window, 80 by 25.
KELVANSPUR_DISPLAY=$DISPLAY "$wine_run" "$prefix" start /wait kelvanspur-settings-check.exe >start.log 2>&1 &
started=$!

# Waits for a condition, for up to five minutes: only a hang reaches that.
wait_until() {
    local what=$1
    shift
    for _ in $(seq 1 3000); do "$@" && return 0; sleep 0.1; done
    fail "$what"
}
window=
find_window() {
    window=$(xdotool search --name 'kelvanspur-settings-check' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    kill -0 "$started" 2>/dev/null || fail "the checker ended before its window opened: $(cat start.log)"
    return 1
}
wait_until "no console window opened" find_window
holds() { [ "$(od -An -c Kelvanspur_by_MUSKATI.ini | tr -d ' \n')" = "$1" ]; }
convert=$(command -v /usr/bin/convert || command -v convert)
# What the window shows: a fingerprint, and how many colours it has.
fingerprint() { xwd -id "$window" -silent 2>/dev/null | md5sum; }
colours() { xwd -id "$window" -silent 2>/dev/null | "$convert" xwd:- -format %k info: 2>/dev/null || echo 0; }
# The report is on the screen (text, not one or two colours) and stays so
# for a second: the checker reads keys now. A key typed before it does may
# reach the console first and be lost.
shown=
drawn() {
    [ "$(colours)" -gt 2 ] || return 1
    shown=$(fingerprint)
    sleep 1
    [ "$(fingerprint)" = "$shown" ]
}
wait_until "the window never showed the report" drawn
# A key, then the window's answer to it before the next key goes.
key() { xdotool key --window "$window" "$@" 2>/dev/null || true; }
answered() {
    key "$@"
    for _ in $(seq 1 300); do
        [ "$(fingerprint)" != "$shown" ] && { sleep 0.2; shown=$(fingerprint); return 0; }
        sleep 0.1
    done
    return 1
}
# The verdict is on the file: a key xdotool could not send shows there.
answered h || fail "the window did not answer H"
answered shift+g || fail "the window did not answer Shift+G"
key y
wait_until "H, Shift+G, Y did not set the hover key to 0x47: $(od -c Kelvanspur_by_MUSKATI.ini)" \
    holds 'bHover:0x47\r\nbThrow:0x02\r\n'
answered t || fail "the window did not answer T"
xdotool mousemove --window "$window" 200 200 click 1 2>/dev/null || true
for _ in $(seq 1 300); do [ "$(fingerprint)" != "$shown" ] && break; sleep 0.1; done
key y
wait_until "T, a left click, Y did not set the throw key to 0x01: $(od -c Kelvanspur_by_MUSKATI.ini)" \
    holds 'bHover:0x47\r\nbThrow:0x01\r\n'
screen_shows() { xwd -root -silent >screen.xwd 2>/dev/null && [ -s screen.xwd ]; }
wait_until "no picture of the screen" screen_shows
"$convert" xwd:screen.xwd "$shot"
key Escape
wait_until "Esc did not close the window" sh -c "! kill -0 $started 2>/dev/null"
started=
echo "ok: Shift+G set 0x47, a left click 0x01, Esc closed the window; the last screen is $shot"
