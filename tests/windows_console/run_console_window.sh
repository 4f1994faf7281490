#!/bin/sh
# The program on a real console window: wineconsole's window on an X display
# of this test's own (Xvfb), read back by console_window_check.exe.
#     run_console_window.sh WINE_RUN PREFIX CHECK PROGRAM CASE README
#
# A Wine session draws its windows on the display it was started with, so
# the prefix's session is stopped before (it may have been started with no
# display, or with another one) and after (which also ends whatever the run
# left behind); then a session with no display is started again, warm, as
# the other tests expect to find it. Every wait has a limit; the display is
# stopped whatever the outcome.
set -u
wine_run=$1 prefix=$2 check=$3 program=$4 case=$5 readme=$6

fail() {
    printf 'console_window: %s\n' "$*"
    exit 1
}
command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is not installed (Debian package xvfb)"
# wineconsole waits for ever when the program it is given does not exist.
for file in "$check" "$program"; do
    [ -f "$file" ] || fail "$file does not exist: build it first"
done

work=$(mktemp -d)
xvfb_pid=""
stop_session() {
    # -k ends every process of the prefix; -w waits until the server is gone.
    WINEPREFIX=$prefix timeout 30 wineserver -k >/dev/null 2>&1
    WINEPREFIX=$prefix timeout 30 wineserver -w >/dev/null 2>&1
}
clean_up() {
    stop_session
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
    env -u DISPLAY timeout -k 5 120 sh "$wine_run" "$prefix" cmd /c exit \
        </dev/null >/dev/null 2>&1
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP

stop_session

# Xvfb takes the first free display number and writes it once it accepts
# clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
waited=0
while ! grep -q '[0-9]' "$work/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
        fail "Xvfb did not start a display within 60 s: $(cat "$work/xvfb.log")"
    fi
    sleep 0.1
    waited=$((waited + 1))
done
DISPLAY=:$(tr -dc '0-9' <"$work/display")
export DISPLAY LANG=C.UTF-8

# Windows names for the files (this first Wine process also starts the
# session, on this display; a fresh prefix is created first). A session
# that has only just started may answer its first program with nothing
# (seen once in a whole Windows suite, never alone): that program is asked
# again, three times at most.
for attempt in 1 2 3; do
    if timeout -k 5 240 sh "$wine_run" "$prefix" winepath -w "$check" "$program" "$case" \
        "$readme" "$work/report" >"$work/paths" 2>"$work/wine.log" &&
        [ -s "$work/paths" ]; then
        break
    fi
    [ "$attempt" -lt 3 ] || fail "winepath gave no Windows names: $(cat "$work/wine.log")"
done
{
    IFS= read -r check_name && IFS= read -r program_name && IFS= read -r case_name &&
        IFS= read -r readme_name && IFS= read -r report_name
} <<EOF_PATHS || fail "winepath gave no Windows names: $(cat "$work/paths")"
$(tr -d '\r' <"$work/paths")
EOF_PATHS

# Seven runs, each wait of the check within 90 s.
timeout -k 5 700 sh "$wine_run" "$prefix" wineconsole "$check_name" "$program_name" \
    "$case_name" "$readme_name" "$report_name" >"$work/wine.log" 2>&1
status=$?
if [ ! -s "$work/report" ]; then
    [ "$status" -eq 124 ] && fail "wineconsole did not end within 600 s (stopped)"
    fail "the check wrote no report (wineconsole status $status): $(cat "$work/wine.log")"
fi
cat "$work/report"
[ "$status" -eq 0 ] && [ "$(tail -n 1 "$work/report")" = passed ] ||
    fail "the window is not as it should be (check status $status)"
