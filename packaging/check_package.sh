#!/bin/sh
# Builds the Debian package as a packager would (a Release build, then
# "cpack -G DEB") and checks it: lintian finds no error and no warning and
# no missing hardening; the fields and files are those the package promises;
# its version is the program's and the changelog's. Prints lintian's info
# tags. Needs cmake, g++, groff-base, dpkg-dev and lintian.
# Usage: packaging/check_package.sh [build folder, default build-package]
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-package}
jobs=$(nproc 2>/dev/null || echo 4)

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" -j"$jobs" >/dev/null
rm -f "$dir"/quarn_*.deb
if ! log=$(cd "$dir" && cpack -G DEB 2>&1); then
    printf '%s\n' "$log"
    exit 1
fi
set -- "$dir"/quarn_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "check_package: cpack made no package in $dir"; exit 1; }
deb=$1
failed=0
fail() {
    echo "check_package: $*"
    failed=1
}

version=$("$dir/quarn" --version | sed -n '1s/^quarn //p')
logged=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[ "$(basename "$deb")" = "quarn_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "$(basename "$deb") is not named after version $version"
[ "$logged" = "$version" ] || fail "the changelog's latest entry is $logged, the program is $version"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
for expected in "Section=utils" "Recommends=povray" "Suggests=leocad"; do
    [ "$(field "${expected%%=*}")" = "${expected#*=}" ] || fail "${expected%%=*} is '$(field "${expected%%=*}")'"
done
# Filled in from the shared libraries the program links.
case $(field Depends) in
*libc6*libstdc++6*) ;;
*) fail "Depends is '$(field Depends)'" ;;
esac
# An extended description: lines after the summary.
[ "$(field Description | wc -l)" -gt 1 ] || fail "the description has no extended text"

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/quarn ./usr/share/man/man1/quarn.1.gz ./usr/share/doc/quarn/quarn.txt \
    ./usr/share/doc/quarn/copyright ./usr/share/doc/quarn/changelog.gz; do
    printf '%s\n' "$contents" | awk '{ print $6 }' | grep -qx "$file" || fail "the package holds no $file"
done

tags=$(lintian --display-info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges') || true
printf '%s\n' "$tags" | grep -E '^[EW]: ' && fail "lintian reports errors or warnings"
printf '%s\n' "$tags" | grep -E 'hardening-' && fail "lintian finds hardening missing"
echo "lintian on $(basename "$deb"):"
printf '%s\n' "${tags:-(nothing)}"

if [ $failed -eq 0 ]; then
    echo "check_package: $deb passes"
fi
exit $failed
