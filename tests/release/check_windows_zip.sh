#!/usr/bin/env bash
# Checks the Windows ZIP as a user would get it: unpacks it into a scratch
# folder and checks that it holds exactly one folder, named after the
# archive, with LICENSE.txt, README.txt and matrix_sum.exe in that order;
# that both text files are plain ASCII with Windows line ends (CR LF, and no
# lone CR or LF); that LICENSE.txt is LICENSE; that README.txt names the
# folder it is in; and that matrix_sum.exe is a Windows image.
#
# usage: check_windows_zip.sh LICENSE ZIP
#        check_windows_zip.sh LICENSE --cpack CPACK CONFIG DIR
# The second form first makes the ZIP into DIR with CPACK from CONFIG (the
# build's CPackConfig.cmake).
set -euo pipefail

fail() {
    echo "check_windows_zip: $*" >&2
    exit 1
}

licence=$1
if [[ $2 == --cpack ]]; then
    rm -rf "$5"
    "$3" -G ZIP --config "$4" -B "$5" >"$5.log" 2>&1 || fail "cpack failed (see $5.log)"
    zips=("$5"/*.zip)
    zip=${zips[0]}
else
    zip=$2
fi
[[ -f $zip ]] || fail "no ZIP at $zip"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

top=$(basename "$zip" .zip)
members=$(unzip -Z1 "$zip")
expected=$(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/matrix_sum.exe")
[[ $members == "$expected" ]] ||
    fail "$zip holds"$'\n'"$members"$'\n'"instead of"$'\n'"$expected"
unzip -q "$zip" -d "$scratch" || fail "$zip does not unpack"

for name in LICENSE.txt README.txt; do
    file=$scratch/$top/$name
    [[ -s $file ]] || fail "$name is empty"
    LC_ALL=C grep -q -P '[^\x00-\x7f]' "$file" && fail "$name is not plain ASCII"
    # As many LFs as CRs as lines ending in CR LF, and the last line ends too.
    line_feeds=$(tr -cd '\n' <"$file" | wc -c)
    returns=$(tr -cd '\r' <"$file" | wc -c)
    windows_ends=$(LC_ALL=C grep -c $'\r$' "$file" || true)
    [[ $line_feeds == "$returns" && $returns == "$windows_ends" ]] ||
        fail "$name: $line_feeds LF, $returns CR, $windows_ends CR LF: not every line ends in CR LF"
    [[ $(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n') == 0d0a ]] ||
        fail "$name does not end in CR LF"
done

tr -d '\r' <"$scratch/$top/LICENSE.txt" | cmp -s - "$licence" ||
    fail "LICENSE.txt is not $licence with Windows line ends"
grep -qF "$top" "$scratch/$top/README.txt" || fail "README.txt does not name its folder $top"
[[ $(head -c 2 "$scratch/$top/matrix_sum.exe") == MZ ]] || fail "matrix_sum.exe is no Windows image"

echo "check_windows_zip: $zip passed"
