#!/bin/bash
# How a conversion's time grows with the number of a model's sub-models.
#
# Writes, in a temporary folder, multi-file models of N FILE sections each
# (a first section that places every other once; each of those places
# 3001.dat and holds one triangle) and times their conversions against
# their I/O floor with convert_models.sh. Prints its table, then the time of
# each model over that of the model before it.
#
#   bench/many_sections.sh [quarn] [sections...]
#
# Defaults: build/quarn and 1000 5000 10000 20000 sections; the library is
# ../shared/ldraw beside the project. BENCH_RUNS and BENCH_WARMUP as for
# convert_models.sh, whose tools it needs.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"

quarn=$(realpath "${1:-$project/build/quarn}")
if [ $# -gt 1 ]; then
    counts=("${@:2}")
else
    counts=(1000 5000 10000 20000)
fi
need_program "$quarn"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/models"
for n in "${counts[@]}"; do
    awk -v n="$n" 'BEGIN {
        print "0 FILE main.ldr"
        for (i = 0; i < n; i++)
            printf "1 16 %d 0 0 1 0 0 0 1 0 0 0 1 sub%d.ldr\n", 20 * i, i
        for (i = 0; i < n; i++)
            printf "0 FILE sub%d.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n3 4 0 0 0 1 0 0 0 1 0\n", i
    }' > "$work/models/$(printf 'sections-%06d.mpd' "$n")"
done

"$project/bench/convert_models.sh" "$quarn" "$project/../shared/ldraw" "$work/models" | tee "$work/table"
echo
awk '/^ *[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+  models\/sections-[0-9]+\.mpd$/ {
    n = $NF; sub(/.*sections-0*/, "", n); sub(/\.mpd$/, "", n)
    if (last != "") printf "%d -> %d sections: %.2f times the time\n", lastN, n, $2 / last
    last = $2; lastN = n
}' "$work/table"
