#!/bin/bash
# Whether a check's memory grows with the number of files it checks.
#
# Makes, in a temporary folder, a folder holding one copy of a library's
# parts/ and one holding COPIES copies, checks each with "quarn -check
# <folder>" and prints the peak resident memory of both runs (from
# /usr/bin/time), their "Maximum memory usage" figures, and the ratios.
#
#   bench/check_copies.sh [quarn] [ldraw root] [copies]
#
# Defaults: build/quarn, ../shared/ldraw beside the project and 4 copies.
# Needs /usr/bin/time (Debian package time).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"

need_time
quarn=$(realpath "${1:-$project/build/quarn}")
root=$(realpath "${2:-$project/../shared/ldraw}")
copies=${3:-4}
need_program "$quarn"
export LDRAWDIR=$root

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parts=$(find "$root" -maxdepth 1 -iname parts -type d | head -1)
for k in $(seq 1 "$copies"); do
    mkdir -p "$work/many"
    cp -r "$parts" "$work/many/copy$k"
done
mkdir "$work/one"
cp -r "$parts" "$work/one/copy1"

# Sets rss (kB, peak resident) and figure (kB, the program's own).
measure() {
    /usr/bin/time -f '%M' -o "$work/rss" "$quarn" -check "$1" > /dev/null 2> "$work/messages"
    rss=$(tail -1 "$work/rss")
    figure=$(sed -n 's/^Maximum memory usage: \([0-9]*\) kBytes$/\1/p' "$work/messages")
}

measure "$work/one"
one_rss=$rss one_figure=$figure
measure "$work/many"
echo "quarn: $quarn"
echo "library: $parts ($(find "$parts" -type f | wc -l) files), $copies copies"
awk -v a="$one_rss" -v b="$rss" -v c="$one_figure" -v d="$figure" -v n="$copies" 'BEGIN {
    printf "peak resident: %8d kB for one copy, %8d kB for %d: %.2f times\n", a, b, n, b / a
    printf "memory figure: %8d kB for one copy, %8d kB for %d: %.2f times\n", c, d, n, d / c
}'
