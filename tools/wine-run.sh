#!/usr/bin/env bash
# Runs a Windows program under Wine, unattended and quiet, in a Wine prefix
# of the project's own that it makes once: wine-run.sh PREFIX PROGRAM [ARGS].
# wine-run.sh PREFIX --start-server makes the prefix and keeps its Wine
# server running until wine-run.sh PREFIX --stop-server, so that the tests
# between never race a server that starts or shuts down.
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
case "$1" in
    --start-server)
        # A server of an earlier run that is still shutting down would take
        # the first programs down with it: it is ended first. The server, and
        # the services that the first program starts, hold no test's output
        # open: a test's output ends when its program does.
        wineserver -k 2>/dev/null || true
        wineserver -w
        wineserver -p </dev/null >/dev/null 2>&1
        exec wine cmd /c exit </dev/null >/dev/null 2>&1 ;;
    --stop-server) exec wineserver -k ;;
esac
exec wine "$@"
