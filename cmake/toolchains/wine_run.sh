#!/bin/sh
# Runs a Windows program under Wine: wine_run.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX (a directory) is created on first use. A persistent wineserver is
# started for it and warmed once, so that every later run costs a fraction
# of a second instead of seconds; stop it with
#     WINEPREFIX=PREFIX wineserver -k
# The run that starts the server also starts Wine's lasting helper processes
# (services, device drivers), with their standard streams on /dev/null: a
# helper started by a program under test would hold that program's output
# pipe open after it ends, and its caller would wait for the pipe to close.
set -eu
case $1 in
/*) WINEPREFIX=$1 ;;
*) WINEPREFIX=$PWD/$1 ;; # Wine takes only an absolute prefix
esac
shift
export WINEPREFIX
export WINEDEBUG=-all
# Neither the .NET nor the HTML engine is wanted (Wine would offer to
# download them while it creates the prefix), nor menu entries in $HOME.
export WINEDLLOVERRIDES='mscoree=;mshtml=;winemenubuilder.exe=d'

mkdir -p "$WINEPREFIX"
# Tests start in parallel: one of them starts the server (and creates the
# prefix), the others wait for it. The lock's descriptor is closed for Wine's
# processes, which outlive this script and would otherwise hold the lock.
(
    flock 9
    started=false
    # Exits at once, unsuccessfully, when the server is running already.
    if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
        started=true
    fi
    if $started || [ ! -e "$WINEPREFIX/.matrix_sum_ready" ]; then
        if [ ! -e "$WINEPREFIX/.matrix_sum_ready" ]; then
            wineboot -i </dev/null >/dev/null 2>&1 9>&-
        fi
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
        touch "$WINEPREFIX/.matrix_sum_ready"
    fi
) 9>"$WINEPREFIX/.matrix_sum_lock"

exec wine "$@"
