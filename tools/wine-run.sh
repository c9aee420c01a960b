#!/usr/bin/env bash
# Runs a Windows program under Wine, unattended and quiet, in a Wine prefix
# of the project's own that it makes once: wine-run.sh PREFIX PROGRAM [ARGS].
set -euo pipefail
# Wine takes only an absolute prefix.
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko install prompt can block a run.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No window, unless a test gives the display for one (KELVANSPUR_DISPLAY).
if [ -n "${KELVANSPUR_DISPLAY:-}" ]; then export DISPLAY=$KELVANSPUR_DISPLAY; else unset DISPLAY; fi

if [ ! -e "$prefix/.ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -e "$prefix/.ready" ]; then
            wineboot -u >/dev/null 2>&1
            wineserver -w
            touch "$prefix/.ready"
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"
