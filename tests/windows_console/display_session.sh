# The Wine session on an X display of a console check's own (Xvfb), for the
# runners whose checks open console windows (run_console_window.sh,
# run_console_ends.sh), which source this with wine_run, prefix and
# test_name set.
#
# A Wine session draws its windows on the display it was started with, so
# the prefix's session is stopped before (it may have been started with no
# display, or with another one) and after (which also ends whatever the run
# left behind); then a session with no display is started again, warm, as
# the other tests expect to find it. Every wait has a limit; the display is
# stopped whatever the outcome. Leaves DISPLAY set and `work` a folder of
# the run's own, removed at the end.

fail() {
    printf '%s: %s\n' "$test_name" "$*"
    exit 1
}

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

start_display_session() {
    command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is not installed (Debian package xvfb)"
    work=$(mktemp -d)
    xvfb_pid=""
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
}
