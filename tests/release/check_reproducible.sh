#!/usr/bin/env bash
# Builds one commit three times, one after the other (so at three times),
# under three time zones and two umasks, from three copies of its sources
# in folders of different names and depths, and compares what a user gets
# from each: the Linux program, the Debian package, the Windows program and
# its ZIP, and the static programs' archives for any Linux distribution
# (x86-64 and 64-bit ARM). Every one must be the same bytes in all three;
# any difference fails the check. The copies:
#
# 1. a clone;
# 2. a clone owned by another user than the one who builds (when run as
#    root; git refuses to read such a repository, "dubious ownership"), so
#    that the build must still read its own commit there;
# 3. a `git archive` export of the commit, unpacked inside another git work
#    tree whose last commit is of 2001, so that nothing may take its commit
#    or dates from the repository around the sources: the export knows its
#    commit from the stamp git archive fills in (cmake/build/tree_commit).
#
# Then the packages' dates: every member of the first build's Debian
# package and ZIP is dated as the package's changelog's newest entry (the
# commit's own, at a commit that is not a release), and with
# SOURCE_DATE_EPOCH in the environment, which wins, as that. The copies are
# built without their test suites, and removed when the check passes.
#
# usage: check_reproducible.sh [REPOSITORY [COMMIT]]
#   (default: the repository this script is in, and its HEAD)
set -euo pipefail

repository=${1:-$(git -C "$(dirname "$0")" rev-parse --show-toplevel)}
commit=$(git -C "$repository" rev-parse --verify "${2:-HEAD}^{commit}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/matrix_sum-reproducible.XXXXXX")

fail() {
    echo "check_reproducible: $*" >&2
    echo "check_reproducible: the copies are kept in $scratch" >&2
    exit 1
}

clone() {
    mkdir -p "$(dirname "$1")"
    git clone -q --no-checkout "$repository" "$1"
    git -C "$1" -c advice.detachedHead=false checkout -q "$commit"
}

# build DIR TZ UMASK: builds the four files in the sources at DIR.
build() {
    local dir=$1
    echo "check_reproducible: building in $dir at $(date -u '+%H:%M:%S') (TZ=$2, umask $3)"
    (
        cd "$dir"
        umask "$3"
        export TZ=$2
        unset SOURCE_DATE_EPOCH
        # No safe.directory of this machine's may let git read a copy.
        export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
        cmake --preset default -DBUILD_TESTING=OFF
        cmake --build --preset default
        cpack --preset default
        cmake --preset windows -DBUILD_TESTING=OFF
        cmake --build --preset windows
        cpack --preset windows
        for static in linux-static arm64-static; do
            cmake --preset "$static" -DBUILD_TESTING=OFF
            cmake --build --preset "$static-archive"
        done
    ) >"$dir.log" 2>&1 || fail "the build in $dir failed (see $dir.log)"
}

first=$scratch/one/matrix_sum
clone "$first"
build "$first" UTC0 0022

second=$scratch/second-clone/placed/deeper/matrix_sum
clone "$second"
if ((EUID == 0)); then
    chown -R 65534:65534 "$second"
    GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "$second" status >/dev/null 2>&1 &&
        fail "git still reads $second, owned by another user; the case proves nothing"
    echo "check_reproducible: $second belongs to another user, and git refuses it"
else
    echo "check_reproducible: not run as root, so $second stays the builder's own"
fi
sleep 2 # so that a time written by the build cannot be the same second
build "$second" XYZ-14 0077

around=$scratch/another-work-tree
git init -q "$around"
GIT_AUTHOR_DATE='2001-01-01T00:00:00Z' GIT_COMMITTER_DATE='2001-01-01T00:00:00Z' \
    git -C "$around" -c user.name=someone -c user.email=someone@example.org \
    commit -q --allow-empty -m 'Another project'
third=$around/exported/matrix_sum
mkdir -p "$third"
git -C "$repository" archive --format=tar "$commit" | tar -x -C "$third"
sleep 2
build "$third" XYZ+9 0022

artefacts=(build/default/matrix_sum "build/default/matrix-sum_*.deb"
    build/windows/matrix_sum.exe "build/windows/matrix_sum-*-windows-x86_64.zip"
    "build/linux-static/matrix_sum-*-linux-x86_64.tar.gz"
    "build/arm64-static/matrix_sum-*-linux-aarch64.tar.gz")
differ=0
printf 'check_reproducible: %s, built three times\n' "$(git -C "$repository" log -1 --format='%h %cI' "$commit")"
for pattern in "${artefacts[@]}"; do
    # shellcheck disable=SC2206 # the pattern names one file
    one=($first/$pattern)
    [[ -f ${one[0]} ]] || fail "no $pattern in $first"
    sum_one=$(sha256sum <"${one[0]}" | cut -d ' ' -f 1)
    size=$(stat -c %s "${one[0]}")
    same=true
    for copy in "$second" "$third"; do
        # shellcheck disable=SC2206
        other=($copy/$pattern)
        [[ -f ${other[0]} ]] || fail "no $pattern in $copy"
        sum_other=$(sha256sum <"${other[0]}" | cut -d ' ' -f 1)
        if [[ $sum_one != "$sum_other" ]]; then
            $same && printf '  DIFFERENT  %s  %8d bytes  %s\n' "$sum_one" "$size" "${one[0]#"$first/"}"
            printf '             %s  %8d bytes  (%s: %s)\n' "$sum_other" "$(stat -c %s "${other[0]}")" \
                "${copy#"$scratch/"}" "$(cmp "${one[0]}" "${other[0]}" 2>&1 | head -n 1 | sed 's/^.*differ: //')"
            same=false
            differ=1
        fi
    done
    if $same; then
        printf '  same       %s  %8d bytes  %s\n' "$sum_one" "$size" "${one[0]#"$first/"}"
    fi
done
((differ == 0)) || fail "the three builds differ"

# The source archive of the dist target, from the first clone and from one
# more, made at another time under another time zone and umask.
dist_clone=$scratch/dist/clone/matrix_sum
clone "$dist_clone"
for dir in "$first" "$dist_clone"; do
    (
        cd "$dir"
        [[ $dir == "$first" ]] || { umask 0077 && export TZ=XYZ-3; }
        cmake --preset default -DBUILD_TESTING=OFF
        cmake --build --preset default --target dist
    ) >"$dir.dist.log" 2>&1 || fail "the dist target failed in $dir (see $dir.dist.log)"
done
archives=("$first"/build/default/matrix_sum-*.tar.gz)
other_archives=("$dist_clone"/build/default/matrix_sum-*.tar.gz)
[[ -f ${archives[0]} && -f ${other_archives[0]} ]] || fail "the dist target wrote no archive"
cmp "${archives[0]}" "${other_archives[0]}" || fail "the dist archives of two clones differ"
# SHA256SUMS checks the archive, the package, the ZIP and the Linux archives
# published side by side.
published=$scratch/published
mkdir -p "$published"
cp "${archives[0]}" "$first"/build/default/SHA256SUMS "$first"/build/default/matrix-sum_*.deb \
    "$first"/build/windows/matrix_sum-*-windows-x86_64.zip \
    "$first"/build/{linux,arm64}-static/matrix_sum-*-linux-*.tar.gz "$published"
[[ $(wc -l <"$published/SHA256SUMS") == 5 ]] ||
    fail "SHA256SUMS lists other than the archive, the package, the ZIP and the Linux archives:" \
        "$(cat "$published/SHA256SUMS")"
(cd "$published" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not check"
echo "check_reproducible: the dist archive is the same bytes from two clones: $(basename "${archives[0]}")"

# deb_dates DEB: every distinct date of the package's members (its control
# and data archives), in seconds.
deb_dates() {
    {
        dpkg-deb --ctrl-tarfile "$1" | tar -tv --full-time --utc
        dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time --utc
    } | awk '{print $4 " " $5}' | sort -u | while read -r day time; do
        date -u -d "$day $time" +%s
    done
}

# The package's changelog's newest entry, read by GNU date rather than by
# the build.
debs=("$first"/build/default/matrix-sum_*.deb)
changelog_date=$(dpkg-deb --fsys-tarfile "${debs[0]}" | tar -xO ./usr/share/doc/matrix-sum/changelog.gz |
    zcat | sed -n 's/^ -- .*  \(.*\)$/\1/p' | head -n 1)
[[ -n $changelog_date ]] || fail "no date found in the newest entry of the package's changelog"
changelog_epoch=$(date -u -d "$changelog_date" +%s)
dates=$(deb_dates "${debs[0]}")
[[ $dates == "$changelog_epoch" ]] ||
    fail "the package's members are dated $(tr '\n' ' ' <<<"$dates"), not $changelog_epoch ($changelog_date)"
zips=("$first"/build/windows/matrix_sum-*-windows-x86_64.zip)
# A ZIP keeps times in steps of two seconds; Info-ZIP rounds an odd one up.
zip_dates=$(unzip -Z -T "${zips[0]}" | awk '$1 ~ /^[-d]/ {print $7}' | sort -u)
[[ $zip_dates == "$(date -u -d "@$((changelog_epoch + changelog_epoch % 2))" +%Y%m%d.%H%M%S)" ]] ||
    fail "the ZIP's members are dated $(tr '\n' ' ' <<<"$zip_dates"), not $changelog_date"
echo "check_reproducible: the package's and the ZIP's members are dated $changelog_date"

# SOURCE_DATE_EPOCH from the environment wins over the changelog.
chosen=1000000000
(cd "$first" && SOURCE_DATE_EPOCH=$chosen cpack --config build/default/CPackConfig.cmake \
    -B "$first/build/chosen-date") >"$first.chosen-date.log" 2>&1 ||
    fail "cpack with SOURCE_DATE_EPOCH=$chosen failed (see $first.chosen-date.log)"
debs=("$first"/build/chosen-date/matrix-sum_*.deb)
dates=$(deb_dates "${debs[0]}")
[[ $dates == "$chosen" ]] ||
    fail "with SOURCE_DATE_EPOCH=$chosen the package's members are dated $(tr '\n' ' ' <<<"$dates")"
echo "check_reproducible: with SOURCE_DATE_EPOCH=$chosen, its members are dated so"

rm -rf "$scratch"
echo "check_reproducible: the three builds gave the same bytes"
