#!/bin/bash
# What a part that the library does not hold costs a conversion.
#
# For every model of the model folders, writes a copy in a temporary folder
# with one more line, right after its first, that places a part no library
# has; times the conversions of both with convert_models.sh and prints, for
# each model, the time of the copy over that of the model, then the median
# and the worst of those.
#
#   bench/missing_part.sh [quarn] [ldraw root] [model folders...]
#
# Defaults as for convert_models.sh, whose tools it needs.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"

quarn=$(realpath "${1:-$project/build/quarn}")
root=$(realpath "${2:-$project/../shared/ldraw}")
if [ $# -gt 2 ]; then
    folders=("${@:3}")
else
    folders=("$root/models" "$project/../shared/omr")
fi
need_program "$quarn"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/models"
for folder in "${folders[@]}"; do
    while IFS= read -r -d '' model; do
        name=$(basename "$model")
        cp "$model" "$work/models/$name"
        # A line of type 1 after the first line: in the first section of a multi-file model.
        sed '1a 1 16 0 0 0 1 0 0 0 1 0 0 0 1 quarn-missing-part.dat' "$model" > "$work/models/missing-$name"
    done < <(find "$folder" -maxdepth 1 -type f \( -iname '*.ldr' -o -iname '*.mpd' -o -iname '*.dat' \) -print0)
done

"$project/bench/convert_models.sh" "$quarn" "$root" "$work/models" > "$work/table"
echo "quarn: $quarn"
echo "library: $root"
awk '/^ *[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+  models\// {
    name = $0; sub(/^.*  models\//, "", name)
    if (name ~ /^missing-/) { sub(/^missing-/, "", name); missing[name] = $2 } else { present[name] = $2 }
}
END {
    for (name in present)
        if (name in missing) { ratio = missing[name] / present[name]; printf "%6.2f  %s\n", ratio, name }
}' "$work/table" | sort -g > "$work/ratios"
cat "$work/ratios"
awk '{ r[NR] = $1; line = $0; sub(/^ *[^ ]+  /, "", line); n[NR] = line }
END {
    if (NR == 0) exit
    median = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
    printf "median: %.2f times the time without the missing part\nworst:  %.2f  %s\n", median, r[NR], n[NR]
}' "$work/ratios"
