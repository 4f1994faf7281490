#!/bin/sh
# Runs the Windows program on a Wine console, as a person at a terminal
# would, and checks what the screen shows: the letters of the prompts
# (UTF-8 text shown as such, not as its bytes taken one by one) and the sum.
#     check_wine_console.sh WINE_RUN PREFIX PROGRAM
set -eu
wine_run=$1 prefix=$2 program=$3
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT

# The answers are typed one by one, each ended by Enter (a carriage return
# on a console), while `script` gives Wine a terminal to draw the console on.
(
    sleep 1
    # Letters are no number: the order is asked again.
    for answer in ñá 2 1 2 3 4 5 6 7 8; do
        printf '%s\r' "$answer"
        sleep 0.2
    done
    sleep 2
) | LANG=C.UTF-8 timeout 60 script -qec "sh '$wine_run' '$prefix' '$program'; echo status=\$?" \
    /dev/null >"$screen" 2>&1

# What the screen shows, line by line: control sequences and carriage
# returns dropped, trailing blanks (drawn as cursor moves) trimmed.
shown=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$screen" | tr -d '\r' | sed 's/ *$//')

missing=""
for line in "KALMERIDO" \
    "Determine la longitud de las matrices:ñá" \
    "Por favor, vaya introduciendo números para la matriz A." \
    "Introduce número para la casilla (1, 1):4" \
    "Por favor, vaya introduciendo números para la matriz B." \
    "Introduce número para la casilla (1, 0):6" \
    "SUMA:" " 6  8" " 10  12" "status=0"; do
    printf '%s\n' "$shown" | grep -qxF -- "$line" || missing="$missing
    $line"
done
if [ -n "$missing" ]; then
    printf 'the console did not show these lines:%s\nit showed:\n%s\n' "$missing" "$shown"
    exit 1
fi
if printf '%s\n' "$shown" | grep -q 'Ã'; then
    printf 'UTF-8 shown byte by byte:\n%s\n' "$shown"
    exit 1
fi
echo "the console shows the dialogue's letters and the sum"
