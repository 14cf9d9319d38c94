#!/bin/bash
# What the photographic look (-r) costs POV-Ray against the default look.
#
# For every model (*.ldr, *.mpd, *.dat) of the model folders, Quarn writes
# the scene twice, without and with -r; then POV-Ray renders the two in
# turn, default then photographic, at the picture's size with anti-aliasing
# 0.3, BENCH_RUNS times (1). A pair's ratio is the photographic render's
# wall time over the default one's, parse time included; the model's ratio
# is the median of its pairs. Prints a line a model (both medians in
# seconds and the ratio), then the median and the worst ratio, and lists
# the models that did not convert or render.
#
#   bench/render_looks.sh [quarn] [ldraw root] [model folders...]
#
# Defaults: build/quarn, ../shared/ldraw beside the project and
# ../shared/omr. BENCH_SIZE (800x600) sets the picture's size, BENCH_LOOK
# (-r) the options of the look measured. Renders take minutes each for the
# largest models; POV-Ray uses every core.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"
runs=${BENCH_RUNS:-1}
size=${BENCH_SIZE:-800x600}
read -r -a look <<< "${BENCH_LOOK:--r}"

need_tools povray

quarn=$(realpath "${1:-$project/build/quarn}")
root=$(realpath "${2:-$project/../shared/ldraw}")
if [ $# -gt 2 ]; then
    folders=("${@:3}")
else
    folders=("$project/../shared/omr")
fi
need_program "$quarn"
export LDRAWDIR=$root

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall seconds of one render of the scene; fails when POV-Ray does.
render_seconds() {
    local start end
    start=$(date +%s.%N)
    povray "+I$1" "+O$work/picture.png" "+W${size%x*}" "+H${size#*x}" +A0.3 -D > "$work/render.log" 2>&1 || return 1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratios=()
failed=()
for folder in "${folders[@]}"; do
    for model in "$folder"/*; do
        case ${model,,} in *.ldr | *.mpd | *.dat) ;; *) continue ;; esac
        name=$(basename "$model")
        if ! "$quarn" -o "$model" "$work/default.pov" > /dev/null 2>&1 ||
            ! "$quarn" -o "${look[@]}" "$model" "$work/look.pov" > /dev/null 2>&1; then
            failed+=("$name (conversion)")
            continue
        fi
        : > "$work/default.times"
        : > "$work/look.times"
        : > "$work/pairs"
        ok=1
        for _ in $(seq "$runs"); do
            if ! d=$(render_seconds "$work/default.pov") || ! l=$(render_seconds "$work/look.pov"); then
                ok=0
                break
            fi
            echo "$d" >> "$work/default.times"
            echo "$l" >> "$work/look.times"
            echo "$l / $d" | bc -l >> "$work/pairs"
        done
        if [ $ok = 0 ]; then
            failed+=("$name (render)")
            continue
        fi
        ratio=$(median < "$work/pairs")
        ratios+=("$ratio")
        printf '%-50s %8.1f s %8.1f s  x%.2f\n' "$name" "$(median < "$work/default.times")" \
            "$(median < "$work/look.times")" "$ratio"
    done
done

if [ ${#ratios[@]} -gt 0 ]; then
    printf '%s\n' "${ratios[@]}" > "$work/all"
    printf 'median x%.2f, worst x%.2f over %d models (%s %s against the default look)\n' \
        "$(median < "$work/all")" "$(sort -g "$work/all" | tail -1)" "${#ratios[@]}" "${look[*]}" "$size"
fi
for name in "${failed[@]+"${failed[@]}"}"; do
    echo "failed: $name"
done
