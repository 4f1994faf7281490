#!/bin/sh
# Runs a Windows program under Wine: wine_run.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX (a directory) is created on first use. A persistent wineserver is
# started for it once and warmed, so that every later run costs a fraction
# of a second instead of seconds; stop it with
#     WINEPREFIX=PREFIX wineserver -k
# The server and Wine's own helper processes are started with their standard
# streams on /dev/null, so that none of them keeps a caller's pipe open.
set -eu
case $1 in
/*) WINEPREFIX=$1 ;;
*) WINEPREFIX=$PWD/$1 ;;  # Wine takes only an absolute prefix
esac
shift
export WINEPREFIX
export WINEDEBUG=-all
# Neither the .NET nor the HTML engine is wanted (Wine would offer to
# download them while it creates the prefix), nor menu entries in $HOME.
export WINEDLLOVERRIDES='mscoree=;mshtml=;winemenubuilder.exe=d'

if [ ! -e "$WINEPREFIX/.matrix_sum_ready" ]; then
    mkdir -p "$WINEPREFIX"
    # Tests start in parallel: one of them creates the prefix, the others
    # wait for it. The lock's descriptor is closed for Wine's processes,
    # which outlive this script and would otherwise hold the lock for good.
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.matrix_sum_ready" ]; then
            wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
            wineboot -i </dev/null >/dev/null 2>&1 9>&-
            wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
            touch "$WINEPREFIX/.matrix_sum_ready"
        fi
    ) 9>"$WINEPREFIX/.matrix_sum_lock"
fi

# Starts the server if it is not running (it exits at once if it is).
wineserver -p </dev/null >/dev/null 2>&1 || true
exec wine "$@"
