#!/usr/bin/env bash
# Checks the Linux archive of a static build as a user of any distribution
# gets it: makes it twice with CMAKE -P SCRIPT and DEFINES (what the target
# linux_archive passes, but for OUTPUT_DIR), under two umasks and time
# zones, and checks that
#
# - both are the same bytes, gzip recording no name and no time;
# - it holds exactly the folder NAME with LICENSE, README, matrix_sum,
#   matrix_sum.1 and matrix_sum.es.1, in that order, owned by 0:0 without
#   names, dated as DEFINES' EPOCH (or SOURCE_DATE_EPOCH, which wins), the
#   folder and the program rwxr-xr-x, the rest rw-r--r--;
# - file(1) reports the program statically linked and stripped;
# - unpacked, the program adds right: CASE.in piped in, its output is
#   CASE.out and its exit status CASE.status, run by RUNNER (qemu-aarch64,
#   say, with no -L: the program must need nothing of its processor's
#   system; "-" runs it directly);
# - LICENSE is LICENSE, the manual pages are DEFINES' MAN_PAGES, and the
#   README names the folder and keeps within 80 columns.
#
# usage: check_linux_archive.sh WORK_DIR NAME LICENSE CASE RUNNER FILE CMAKE SCRIPT DEFINES...
set -euo pipefail

fail() {
    echo "check_linux_archive: $*" >&2
    exit 1
}

work=$1 name=$2 licence=$3 case=$4 runner=$5 file_program=$6 cmake=$7 script=$8
shift 8
defines=("$@")
epoch="" man_pages=""
for define in "${defines[@]}"; do
    case $define in
    -DEPOCH=*) epoch=${define#-DEPOCH=} ;;
    -DMAN_PAGES=*) man_pages=${define#-DMAN_PAGES=} ;;
    esac
done
epoch=${SOURCE_DATE_EPOCH:-$epoch}
[[ -n $epoch && -n $man_pages ]] || fail "no -DEPOCH= or -DMAN_PAGES= among the defines"

rm -rf "$work"
mkdir -p "$work/one" "$work/two" "$work/unpacked"
(umask 0022 && TZ=UTC0 "$cmake" "${defines[@]}" "-DOUTPUT_DIR=$work/one" -P "$script") \
    >"$work/one.log" 2>&1 || fail "making the archive failed (see $work/one.log)"
(umask 0077 && TZ=XYZ-9 "$cmake" "${defines[@]}" "-DOUTPUT_DIR=$work/two" -P "$script") \
    >"$work/two.log" 2>&1 || fail "making the archive failed (see $work/two.log)"
archive=$work/one/$name.tar.gz
[[ -f $archive ]] || fail "no $name.tar.gz was made"
cmp "$archive" "$work/two/$name.tar.gz" ||
    fail "two archives of one build differ (umask 0022 and TZ=UTC0, umask 0077 and TZ=XYZ-9)"

# gzip's header: the flags (no FNAME) and the time stamp, bytes 3 to 7.
[[ $(head -c 8 "$archive" | tail -c 5 | od -An -tx1 | tr -d ' \n') == 0000000000 ]] ||
    fail "gzip recorded a name or a time in $name.tar.gz"

date=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
expected=$(printf '%s\n' "drwxr-xr-x 0/0 $date $name/" "-rw-r--r-- 0/0 $date $name/LICENSE" \
    "-rw-r--r-- 0/0 $date $name/README" "-rwxr-xr-x 0/0 $date $name/matrix_sum" \
    "-rw-r--r-- 0/0 $date $name/matrix_sum.1" "-rw-r--r-- 0/0 $date $name/matrix_sum.es.1")
listing=$(TZ=UTC0 tar -tvzf "$archive" --numeric-owner --full-time | awk '{print $1, $2, $4, $5, $6}')
[[ $listing == "$expected" ]] ||
    fail "$name.tar.gz holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"

tar -xzf "$archive" -C "$work/unpacked"
top=$work/unpacked/$name
description=$("$file_program" -b "$top/matrix_sum")
[[ $description == *"statically linked"* && $description == *", stripped"* ]] ||
    fail "file(1) does not report the program statically linked and stripped: $description"

command=("./matrix_sum")
[[ $runner == - ]] || command=("$runner" ./matrix_sum)
status=0
(cd "$top" && timeout 60 "${command[@]}" <"$case.in" >"$work/actual") || status=$?
[[ $status == "$(tr -d ' \n' <"$case.status")" ]] ||
    fail "${command[*]} ended with status $status on $case.in, not $(cat "$case.status")"
cmp "$work/actual" "$case.out" || fail "${command[*]} wrote other than $case.out (see $work/actual)"

cmp "$top/LICENSE" "$licence" || fail "LICENSE is not $licence"
IFS=, read -ra pages <<<"$man_pages"
for page in "${pages[@]}"; do
    cmp "$top/$(basename "$page")" "$page" || fail "$(basename "$page") is not $page"
done
grep -qF "$name" "$top/README" || fail "README does not name its folder $name"
long=$(awk 'length > 80 {print FNR ": " $0}' "$top/README")
[[ -z $long ]] || fail "README has lines over 80 columns:"$'\n'"$long"

echo "check_linux_archive: $name.tar.gz passed (${command[*]}: $description)"
