#!/bin/sh
# The program on a real console window: wineconsole's window on an X display
# of this test's own (Xvfb, display_session.sh), read back by
# console_window_check.exe.
#     run_console_window.sh WINE_RUN PREFIX CHECK PROGRAM CASE README
set -u
wine_run=$1 prefix=$2 check=$3 program=$4 case=$5 readme=$6
test_name=console_window
. "$(dirname "$0")/display_session.sh"
# wineconsole waits for ever when the program it is given does not exist.
for file in "$check" "$program"; do
    [ -f "$file" ] || fail "$file does not exist: build it first"
done
start_display_session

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
    [ "$status" -eq 124 ] && fail "wineconsole did not end within 700 s (stopped)"
    fail "the check wrote no report (wineconsole status $status): $(cat "$work/wine.log")"
fi
cat "$work/report"
[ "$status" -eq 0 ] && [ "$(tail -n 1 "$work/report")" = passed ] ||
    fail "the window is not as it should be (check status $status)"
