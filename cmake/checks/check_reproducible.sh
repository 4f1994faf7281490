#!/usr/bin/env bash
# Builds one commit twice, from two clones in two folders of different names
# and depths, one after the other (so at two times), under two time zones
# and two umasks, and compares what a user gets from each: the Linux
# program, the Debian package, the Windows program and its ZIP. Every one
# must be the same bytes in both; any difference fails the check. The clones
# are built without their test suites, and removed when the check passes.
#
# usage: check_reproducible.sh [REPOSITORY [COMMIT]]
#   (default: the repository this script is in, and its HEAD)
set -euo pipefail

repository=${1:-$(git -C "$(dirname "$0")" rev-parse --show-toplevel)}
commit=$(git -C "$repository" rev-parse --verify "${2:-HEAD}^{commit}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/matrix_sum-reproducible.XXXXXX")

fail() {
    echo "check_reproducible: $*" >&2
    echo "check_reproducible: the clones are kept in $scratch" >&2
    exit 1
}

# build DIR TZ UMASK: clones the commit into DIR and builds the four files.
build() {
    local dir=$1
    mkdir -p "$(dirname "$dir")"
    git clone -q --no-checkout "$repository" "$dir"
    git -C "$dir" -c advice.detachedHead=false checkout -q "$commit"
    echo "check_reproducible: building in $dir at $(date -u '+%H:%M:%S') (TZ=$2, umask $3)"
    (
        cd "$dir"
        umask "$3"
        export TZ=$2
        unset SOURCE_DATE_EPOCH
        cmake --preset default -DMATRIX_SUM_TESTS=OFF
        cmake --build --preset default
        cpack --preset default
        cmake --preset windows -DMATRIX_SUM_TESTS=OFF
        cmake --build --preset windows
        cpack --preset windows
    ) >"$dir.log" 2>&1 || fail "the build in $dir failed (see $dir.log)"
}

first=$scratch/one/matrix_sum
second=$scratch/second-clone/placed/deeper/matrix_sum
build "$first" UTC0 0022
sleep 2 # so that a time written by the build cannot be the same second
build "$second" XYZ-14 0077

artefacts=(build/default/matrix_sum "build/default/matrix_sum_*.deb"
    build/windows/matrix_sum.exe "build/windows/matrix_sum-*-windows-x86_64.zip")
differ=0
printf 'check_reproducible: %s, built twice\n' "$(git -C "$repository" log -1 --format='%h %cI' "$commit")"
for pattern in "${artefacts[@]}"; do
    # shellcheck disable=SC2206 # the pattern names one file
    one=($first/$pattern)
    other=($second/$pattern)
    [[ -f ${one[0]} && -f ${other[0]} ]] || fail "no $pattern in both builds"
    sum_one=$(sha256sum <"${one[0]}" | cut -d ' ' -f 1)
    sum_other=$(sha256sum <"${other[0]}" | cut -d ' ' -f 1)
    size=$(stat -c %s "${one[0]}")
    if [[ $sum_one == "$sum_other" ]]; then
        printf '  same       %s  %8d bytes  %s\n' "$sum_one" "$size" "${one[0]#"$first/"}"
    else
        printf '  DIFFERENT  %s  %8d bytes  %s\n' "$sum_one" "$size" "${one[0]#"$first/"}"
        printf '             %s  %8d bytes  (%s)\n' "$sum_other" "$(stat -c %s "${other[0]}")" \
            "$(cmp "${one[0]}" "${other[0]}" 2>&1 | head -n 1 | sed 's/^.*differ: //')"
        differ=1
    fi
done
((differ == 0)) || fail "the two builds differ"
rm -rf "$scratch"
echo "check_reproducible: both builds gave the same bytes"
