#!/bin/bash
# How many times its I/O floor a check of a whole library takes.
#
# hyperfine times "quarn -check" (the library's p/ and parts/, output to
# /dev/null) against the floor: one command that reads every file under p/
# and parts/. Caches are warm, process starts are included on both sides.
# Prints the ratio of the medians.
#
#   bench/check_library.sh [quarn] [ldraw root] [quarn options...]
#
# Defaults: build/quarn and ../shared/ldraw beside the project; options such
# as -j0 go to the check. BENCH_RUNS
# (10) and BENCH_WARMUP (3) set hyperfine's runs and warm-up runs for each
# command. Needs hyperfine and jq (Debian packages of the same names).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"
runs=${BENCH_RUNS:-10}
warmup=${BENCH_WARMUP:-3}

need_tools hyperfine jq

quarn=$(realpath "${1:-$project/build/quarn}")
root=$(realpath "${2:-$project/../shared/ldraw}")
need_program "$quarn"
export LDRAWDIR=$root

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

options=("${@:3}")
check=$(printf '%q -check' "$quarn")
for option in "${options[@]}"; do
    check+=$(printf ' %q' "$option")
done
check+=' > /dev/null 2>&1'
floor=$(printf 'find %q %q -type f -exec cat {} + > /dev/null' "$root/p" "$root/parts")
if ! hyperfine --shell=bash --style=none --warmup "$warmup" --runs "$runs" --export-json "$work/times.json" \
    -n check "$check" -n floor "$floor" > /dev/null 2> "$work/hyperfine.log"; then
    cat "$work/hyperfine.log" >&2
    exit 1
fi
read -r check_time floor_time < <(jq -r '.results | map(.median) | @tsv' "$work/times.json")

echo "quarn: $quarn -check ${options[*]}"
echo "library: $root ($(find "$root/p" "$root/parts" -type f | wc -l) files under p/ and parts/)"
echo "runs: $runs after $warmup warm-up runs, for each command"
awk -v a="$check_time" -v b="$floor_time" 'BEGIN {
    printf "quarn -check: %8.1f ms\nfloor:        %8.1f ms\nratio:        %8.2f\n", a * 1000, b * 1000, a / b
}'
