#!/usr/bin/env bash
# Builds the commit as a distribution builds a release: from a `git archive`
# export unpacked where no git repository is around it, with plain cmake
# and no preset, the build type None and the compiler and linker flags of
# dpkg-buildflags (hardening=+all; CMake reads no CPPFLAGS, so they go in
# with CXXFLAGS), a maintainer of the distribution's own; then the build,
# every test it registers (which must not include the exhaustive one), an
# installation into DESTDIR, and checks of what was installed: the list of
# files (none of the Debian package's own), the program on one end-to-end
# case, the flags in the program; then, from the Debian package's own files
# (the component "debian"), the copyright file's upstream contact and the
# changelog's signature.
#
# Where it runs as root and can hide a program (unshare), it also configures
# the export once with valgrind hidden: the valgrind test must be left out
# with a message, and MATRIX_SUM_REQUIRE_VALGRIND=ON must refuse to
# configure. The export is removed when the check passes.
#
# usage: check_distribution_build.sh [REPOSITORY [COMMIT]]
#   (default: the repository this script is in, and its HEAD)
set -euo pipefail

repository=${1:-$(git -C "$(dirname "$0")" rev-parse --show-toplevel)}
commit=$(git -C "$repository" rev-parse --verify "${2:-HEAD}^{commit}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/matrix_sum-distribution.XXXXXX")
jobs=$(nproc)

fail() {
    echo "check_distribution_build: $*" >&2
    echo "check_distribution_build: the export and its build are kept in $scratch" >&2
    exit 1
}

source_dir=$scratch/matrix_sum
mkdir -p "$source_dir"
git -C "$repository" archive --format=tar "$commit" | tar -x -C "$source_dir"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    fail "$source_dir lies inside a git repository; the check needs a folder outside any"
fi
cd "$source_dir"

# The flags as dpkg-buildpackage exports them, taken in the sources' folder
# (their -ffile-prefix-map names it).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
echo "check_distribution_build: CXXFLAGS=$CXXFLAGS"
echo "check_distribution_build: LDFLAGS=$LDFLAGS"

maintainer="Ana Pérez <ana@example.net>"
build_dir=$source_dir/obj-build
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DMATRIX_SUM_MAINTAINER="$maintainer" >"$scratch/configure.log" 2>&1 ||
    fail "configuring failed (see $scratch/configure.log)"
cmake --build "$build_dir" --parallel "$jobs" >"$scratch/build.log" 2>&1 ||
    fail "the build failed (see $scratch/build.log)"

exhaustive=$(ctest --test-dir "$build_dir" -N -L '^exhaustive$' | sed -n 's/^Total Tests: //p')
[[ $exhaustive == 0 ]] || fail "the plain build registers the exhaustive test"
ctest --test-dir "$build_dir" --parallel "$jobs" --output-on-failure --no-tests=error \
    >"$scratch/test.log" 2>&1 || fail "tests failed (see $scratch/test.log)"
grep -E '^[0-9]+% tests passed' "$scratch/test.log" | sed 's/^/check_distribution_build: /'

destdir=$scratch/destdir
DESTDIR=$destdir cmake --install "$build_dir" >"$scratch/install.log" 2>&1 ||
    fail "the installation failed (see $scratch/install.log)"
expected="./usr/bin/matrix_sum
./usr/share/man/es/man1/matrix_sum.1.gz
./usr/share/man/man1/matrix_sum.1.gz"
installed=$(cd "$destdir" && find . -type f -o -type l | LC_ALL=C sort)
[[ $installed == "$expected" ]] ||
    fail "installed files differ from those expected:$(printf '\n')$(diff <(echo "$expected") <(echo "$installed"))"

program=$destdir/usr/bin/matrix_sum
case_path=$source_dir/tests/e2e/cases/sum_2x2
status=0
"$program" <"$case_path.in" >"$scratch/sum_2x2.actual" || status=$?
[[ $status == "$(tr -d '[:space:]' <"$case_path.status")" ]] ||
    fail "the installed program ended with status $status on sum_2x2"
cmp "$case_path.out" "$scratch/sum_2x2.actual" || fail "the installed program's output differs"

# The distribution's flags, not the project's own, reached the program:
# BIND_NOW comes from its LDFLAGS alone under the build type None.
readelf -d "$program" | grep -Eq 'FLAGS.*\bNOW\b|BIND_NOW' ||
    fail "the installed program was not linked with dpkg-buildflags' LDFLAGS (no BIND_NOW)"

echo "check_distribution_build: installed $(wc -l <<<"$installed") files, as expected"

# The Debian package's own files, which the installation left out, are
# the component "debian" (what cpack's package adds): the copyright file
# keeps upstream's contact, and the changelog, made from NEWS, is signed by
# the maintainer set.
debian_component=$scratch/debian-component
DESTDIR=$debian_component cmake --install "$build_dir" --component debian >>"$scratch/install.log" 2>&1 ||
    fail "the installation of the component debian failed (see $scratch/install.log)"
copyright=$debian_component/usr/share/doc/matrix-sum/copyright
grep -qx 'Upstream-Contact: matrix_sum developers <matrix-sum@example.org>' "$copyright" ||
    fail "the maintainer's name replaced upstream's contact: $(grep '^Upstream-Contact:' "$copyright")"
zcat "$debian_component/usr/share/doc/matrix-sum/changelog.gz" | grep -qF " -- $maintainer  " ||
    fail "the changelog is not signed by the maintainer set, $maintainer"

if ((EUID == 0)) && command -v unshare >/dev/null && command -v valgrind >/dev/null; then
    hidden=$scratch/not-a-program
    : >"$hidden"
    without_valgrind() {
        unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
            "$hidden" "$(command -v valgrind)" "$@"
    }
    without_valgrind cmake -S . -B "$scratch/no-valgrind" -DCMAKE_BUILD_TYPE=None \
        >"$scratch/no-valgrind.log" 2>&1 || fail "without valgrind, configuring failed (see $scratch/no-valgrind.log)"
    grep -q 'valgrind was not found: the test robust.valgrind_3x3 is left out' "$scratch/no-valgrind.log" ||
        fail "without valgrind, configuring said nothing of the test left out"
    if ctest --test-dir "$scratch/no-valgrind" -N | grep -q 'robust\.valgrind_3x3'; then
        fail "without valgrind, robust.valgrind_3x3 is still registered"
    fi
    if without_valgrind cmake -S . -B "$scratch/no-valgrind-required" -DCMAKE_BUILD_TYPE=None \
        -DMATRIX_SUM_REQUIRE_VALGRIND=ON >"$scratch/no-valgrind-required.log" 2>&1; then
        fail "without valgrind, MATRIX_SUM_REQUIRE_VALGRIND=ON still configured"
    fi
    echo "check_distribution_build: without valgrind its test is left out, or, when required, refused"
else
    echo "check_distribution_build: not root with unshare and valgrind: the build without valgrind is not tried"
fi

cd /
rm -rf "$scratch"
echo "check_distribution_build: the export of $(git -C "$repository" log -1 --format=%h "$commit") builds, tests and installs as a distribution's"
