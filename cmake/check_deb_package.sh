#!/usr/bin/env bash
# Checks the Debian package as a user would get it: unpacks DEB into a
# scratch folder, runs the program found there on one end-to-end case
# (standard output byte for byte, exit status), checks that Depends was
# filled in, and that the installed manual page renders without warnings.
# A package for another processor names it as its Architecture, and its
# program runs through EMULATOR (a command and its arguments).
#
# usage: check_deb_package.sh DEB CASE [EMULATOR...]
#        (CASE: tests/e2e/cases/NAME, no suffix)
set -euo pipefail

deb=$1
case_path=$2
emulator=("${@:3}")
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

# The program is built for the package's architecture, and every library it
# needs comes from a package that Depends names, by its plain name (Debian's
# cross copy of a library, libc6-arm64-cross say, stands for libc6 of that
# architecture). The libraries are looked up where this machine holds them
# for that architecture: its own, or the cross copies in /usr/<triple>/lib.
architecture=$(dpkg-deb -f "$deb" Architecture)
machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
case $architecture in
amd64) expected_machine="Advanced Micro Devices X86-64" ;;
arm64) expected_machine=AArch64 ;;
s390x) expected_machine="IBM S/390" ;;
*) fail "no processor known for the architecture '$architecture'" ;;
esac
[[ $machine == "$expected_machine" ]] ||
    fail "usr/bin/matrix_sum is built for $machine, the package is for $architecture"
[[ $depends != *:* ]] || fail "Depends names an architecture: '$depends'"
multiarch=$(dpkg-architecture -a "$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null)
depended=" $(sed 's/ *([^)]*)//g; s/[,|]/ /g' <<<"$depends") "
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owner=
    for dir in /lib/"$multiarch" /usr/lib/"$multiarch" /usr/"$multiarch"/lib; do
        if [[ -e $dir/$library ]] && owner=$(dpkg-query -S "$dir/$library" 2>/dev/null); then
            break
        fi
        owner=
    done
    [[ -n $owner ]] || fail "no installed package holds $library for $architecture"
    owner=${owner%%:*}
    owner=${owner%"-$architecture-cross"}
    [[ $depended == *" $owner "* ]] ||
        fail "usr/bin/matrix_sum needs $library (package $owner), which Depends does not name: '$depends'"
done

status=0
"${emulator[@]}" "$program" <"$case_path.in" >"$scratch/actual" || status=$?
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
