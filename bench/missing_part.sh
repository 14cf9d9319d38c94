#!/bin/bash
# What a part that the library does not hold costs a conversion.
#
# For every model of the model folders, writes two copies in a temporary
# folder, the second with one more line, right after its first, that places
# a part no library has; times the conversions of both in one hyperfine run
# (separate runs, minutes apart, differed by a third on a shared machine)
# and prints, for each model that converts, the median time of the second
# over that of the first, then the median and the worst of those.
#
#   bench/missing_part.sh [quarn] [ldraw root] [model folders...]
#
# Defaults: build/quarn, ../shared/ldraw beside the project, and that
# library's models/ with ../shared/omr. BENCH_RUNS (30) and BENCH_WARMUP (3)
# set hyperfine's runs and warm-up runs for each command.
# Needs hyperfine and jq (Debian packages of the same names).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"
runs=${BENCH_RUNS:-30}
warmup=${BENCH_WARMUP:-3}

need_tools hyperfine jq
take_model_arguments "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "quarn: $quarn"
echo "library: $root"
echo "runs: $runs after $warmup warm-up runs, for each command"
for folder in "${folders[@]}"; do
    while IFS= read -r -d '' model; do
        # Both copies in one folder, so that they search the same folders.
        name=$(basename "$model")
        present="$work/$name"
        missing="$work/missing-$name"
        cp "$model" "$present"
        # A line of type 1 after the first line: in the first section of a multi-file model.
        sed '1a 1 16 0 0 0 1 0 0 0 1 0 0 0 1 quarn-missing-part.dat' "$model" > "$missing"
        "$quarn" -o "$present" "$work/scene.pov" < /dev/null > /dev/null 2>&1 || continue
        hyperfine -N --style=none --warmup "$warmup" --runs "$runs" --export-json "$work/times.json" \
            "$(printf '%q -o %q %q' "$quarn" "$present" "$work/scene.pov")" \
            "$(printf '%q -o %q %q' "$quarn" "$missing" "$work/missing.pov")" > /dev/null
        jq -r --arg name "$name" '"\(.results[1].median / .results[0].median) \($name)"' "$work/times.json"
    done < <(find "$folder" -maxdepth 1 -type f \( -iname '*.ldr' -o -iname '*.mpd' -o -iname '*.dat' \) -print0)
done | sort -g | awk '{ r[NR] = $1; line = $0; sub(/^[^ ]+ /, "", line); n[NR] = line; printf "%6.2f  %s\n", $1, line }
END {
    if (NR == 0) exit
    median = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
    printf "median: %.2f times the time without the missing part\nworst:  %.2f  %s\n", median, r[NR], n[NR]
}'
