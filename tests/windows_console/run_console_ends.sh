#!/bin/sh
# How the program ends on console windows of its own (console_ends_check.exe),
# on an X display of this test's own (Xvfb):
#     run_console_ends.sh WINE_RUN PREFIX CHECK PROGRAM
#
# As in run_console_window.sh: a Wine session draws its windows on the
# display it was started with, so the prefix's session is stopped before
# and after (which also ends whatever the run left behind), and a session
# with no display is started again, warm, as the other tests expect to find
# it. Every wait has a limit; the display is stopped whatever the outcome.
set -u
wine_run=$1 prefix=$2 check=$3 program=$4

fail() {
    printf 'console_ends: %s\n' "$*"
    exit 1
}
command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is not installed (Debian package xvfb)"
for file in "$check" "$program"; do
    [ -f "$file" ] || fail "$file does not exist: build it first"
done

work=$(mktemp -d)
xvfb_pid=""
stop_session() {
    WINEPREFIX=$prefix timeout 10 wineserver -k >/dev/null 2>&1
    WINEPREFIX=$prefix timeout 10 wineserver -w >/dev/null 2>&1
}
clean_up() {
    stop_session
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
    env -u DISPLAY timeout -k 5 30 sh "$wine_run" "$prefix" cmd /c exit \
        </dev/null >/dev/null 2>&1
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP

stop_session

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
waited=0
while ! grep -q '[0-9]' "$work/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$waited" -ge 100 ]; then
        fail "Xvfb did not start a display within 10 s: $(cat "$work/xvfb.log")"
    fi
    sleep 0.1
    waited=$((waited + 1))
done
DISPLAY=:$(tr -dc '0-9' <"$work/display")
export DISPLAY LANG=C.UTF-8

# The program's Windows name (this first Wine process also starts the
# session, on this display).
program_name=$(timeout -k 5 60 sh "$wine_run" "$prefix" winepath -w "$program" </dev/null |
    tr -d '\r') || fail "winepath gave no Windows name"
[ -n "$program_name" ] || fail "winepath gave no Windows name"

# Six cases, each wait of the check within 30 s, each row's within 90 s.
timeout -k 5 900 sh "$wine_run" "$prefix" "$check" "$program_name" </dev/null >"$work/report" \
    2>"$work/wine.log"
status=$?
cat "$work/report"
[ "$status" -eq 124 ] && fail "the check did not end within 200 s (stopped)"
if [ "$status" -ne 0 ] || [ "$(tail -n 1 "$work/report")" != passed ]; then
    fail "the program did not end as it should (check status $status): $(cat "$work/wine.log")"
fi
