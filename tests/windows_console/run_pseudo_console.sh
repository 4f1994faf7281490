#!/bin/sh
# The program on a pseudo console, with pseudo_console_host.exe as its
# terminal (no display is needed):
#     run_pseudo_console.sh WINE_RUN PREFIX HOST PROGRAM README
# The host takes Windows names for the files, which winepath gives.
set -u
wine_run=$1 prefix=$2 host=$3 program=$4 readme=$5

fail() {
    printf 'pseudo_console: %s\n' "$*"
    exit 1
}
for file in "$host" "$program" "$readme"; do
    [ -f "$file" ] || fail "$file does not exist: build it first"
done
started=$(date +%s)
paths=$(timeout -k 5 60 sh "$wine_run" "$prefix" winepath -w "$program" "$readme" </dev/null |
    tr -d '\r') || fail "winepath gave no Windows names"
# Said, to tell a slow run's reason: starting Wine is part of its time.
printf 'winepath: %s s\n' $(($(date +%s) - started))
program_name=$(printf '%s\n' "$paths" | sed -n 1p)
readme_name=$(printf '%s\n' "$paths" | sed -n 2p)
if [ -z "$program_name" ] || [ -z "$readme_name" ]; then
    fail "winepath gave no Windows names: $paths"
fi
# Nine runs, each wait of the host within 30 s.
exec timeout -k 5 900 sh "$wine_run" "$prefix" "$host" "$program_name" "$readme_name" </dev/null
