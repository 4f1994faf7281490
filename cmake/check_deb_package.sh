#!/usr/bin/env bash
# Checks the Debian package as a user would get it: unpacks DEB into a
# scratch folder, runs the program found there on one end-to-end case
# (standard output byte for byte, exit status), checks that Depends was
# filled in, and that the installed manual page renders without warnings.
#
# usage: check_deb_package.sh DEB CASE   (CASE: tests/e2e/cases/NAME, no suffix)
set -euo pipefail

deb=$1
case_path=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "check_deb_package: $*" >&2
    exit 1
}

dpkg-deb -x "$deb" "$scratch/root"

program=$scratch/root/usr/bin/matrix_sum
page=$scratch/root/usr/share/man/man1/matrix_sum.1.gz
[[ -x $program ]] || fail "no executable usr/bin/matrix_sum in $deb"
[[ -f $page ]] || fail "no usr/share/man/man1/matrix_sum.1.gz in $deb"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends does not name libc6: '$depends'"

status=0
"$program" <"$case_path.in" >"$scratch/actual" || status=$?
expected_status=$(tr -d '[:space:]' <"$case_path.status")
[[ $status == "$expected_status" ]] || fail "exit status $status, expected $expected_status"
cmp "$case_path.out" "$scratch/actual" || fail "output differs from $case_path.out"

# Compressed as Debian compresses manual pages (gzip -9n): no name and no
# time stamp in the header, best compression.
gzip -t "$page" || fail "the manual page is not a sound gzip file"
header=$(od -An -tx1 -N9 "$page" | tr -d ' \n')
[[ ${header:6:10} == 0000000000 ]] || fail "the manual page's gzip header carries a name or a time"
[[ ${header:16:2} == 02 ]] || fail "the manual page is not compressed with -9"

# Rendered the way man -l renders it, every warning shown, none allowed.
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man -l warns: $warnings"
warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
[[ -z $warnings ]] || fail "groff warns: $warnings"
mandoc -T lint -W warning "$page" || fail "mandoc finds faults in the manual page"

version=$(zcat "$page" | sed -n 's/^\.TH .*"matrix_sum \([^"]*\)".*/\1/p')
[[ $version == "$(dpkg-deb -f "$deb" Version)" ]] ||
    fail "manual page version '$version' is not the package's"

echo "check_deb_package: $deb passed"
