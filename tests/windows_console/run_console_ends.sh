#!/bin/sh
# How the program ends on console windows of its own (console_ends_check.exe),
# on an X display of this test's own (Xvfb, display_session.sh):
#     run_console_ends.sh WINE_RUN PREFIX CHECK PROGRAM
set -u
wine_run=$1 prefix=$2 check=$3 program=$4
test_name=console_ends
. "$(dirname "$0")/display_session.sh"
for file in "$check" "$program"; do
    [ -f "$file" ] || fail "$file does not exist: build it first"
done
start_display_session

# The program's Windows name (this first Wine process also starts the
# session, on this display).
program_name=$(timeout -k 5 60 sh "$wine_run" "$prefix" winepath -w "$program" </dev/null |
    tr -d '\r') || fail "winepath gave no Windows name"
[ -n "$program_name" ] || fail "winepath gave no Windows name"

# Seven cases, each wait of the check within 90 s.
timeout -k 5 900 sh "$wine_run" "$prefix" "$check" "$program_name" </dev/null >"$work/report" \
    2>"$work/wine.log"
status=$?
cat "$work/report"
[ "$status" -eq 124 ] && fail "the check did not end within 900 s (stopped)"
if [ "$status" -ne 0 ] || [ "$(tail -n 1 "$work/report")" != passed ]; then
    fail "the program did not end as it should (check status $status): $(cat "$work/wine.log")"
fi
