#!/bin/bash
# What POV-Ray pays for the scenes of two builds of Quarn.
#
# Converts each model with both programs, then renders the two scenes with
# the same POV-Ray command (800x600, +A0.3, no display), in turns, so that
# the machine's load falls on both alike. Prints per model and program the
# medians over the runs of POV-Ray's parse time, its trace (render) time and
# its peak resident memory, and the ratios of the first program to the
# second.
#
#   bench/povray_cost.sh quarn base-quarn [ldraw root] [models...]
#
# Defaults: ../shared/ldraw beside the project, and the Millennium Falcon,
# the Death Star II and the Cafe Corner of ../shared/omr. BENCH_RUNS (5)
# sets the runs of each scene. Needs povray and /usr/bin/time (Debian
# packages povray and time).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"
runs=${BENCH_RUNS:-5}

need_tools povray
if [ ! -x /usr/bin/time ]; then
    echo "$script: /usr/bin/time is missing; install it with: apt-get install -y time" >&2
    exit 2
fi
if [ $# -lt 2 ]; then
    echo "usage: $script quarn base-quarn [ldraw root] [models...]" >&2
    exit 2
fi
programs=("$(realpath "$1")" "$(realpath "$2")")
need_program "${programs[0]}"
need_program "${programs[1]}"
root=$(realpath "${3:-$project/../shared/ldraw}")
if [ $# -gt 3 ]; then
    models=("${@:4}")
else
    omr="$project/../shared/omr"
    models=("$omr/10179-1 - Millennium Falcon - UCS.mpd" "$omr/10143-1 - Death Star II.mpd"
        "$omr/10182-1 - Cafe Corner.mpd")
fi
export LDRAWDIR=$root

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One render of scene: "parse-seconds trace-seconds peak-kB".
render() {
    local scene=$1 log="$work/render.log"
    /usr/bin/time -f "%M" -o "$work/peak" povray +I"$scene" +O"$work/render.png" +W800 +H600 +A0.3 -D \
        > "$log" 2>&1 || { cat "$log" >&2; exit 1; }
    awk -v peak="$(cat "$work/peak")" '
        /Parse Time:/ { sub(/.*\(/, ""); parse = $1 }
        /Trace Time:/ { sub(/.*\(/, ""); trace = $1 }
        END { print parse, trace, peak }' "$log"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "program: ${programs[0]}"
echo "against: ${programs[1]}"
echo "library: $root"
echo "runs: $runs of each scene, in turns"
echo
printf '%9s %9s %10s  %s\n' "parse s" "trace s" "peak MB" "model (program, then the ratio)"
for model in "${models[@]}"; do
    for p in 0 1; do
        (cd "$work" && "${programs[$p]}" -o "$model" "scene$p.pov" < /dev/null > /dev/null 2>&1) ||
            { echo "$script: ${programs[$p]} could not convert $model" >&2; exit 1; }
        : > "$work/figures$p"
    done
    for ((run = 0; run < runs; ++run)); do
        for p in 0 1; do
            render "$work/scene$p.pov" >> "$work/figures$p"
        done
    done
    for p in 0 1; do
        for column in 1 2 3; do
            awk -v c="$column" '{ print $c }' "$work/figures$p" | median > "$work/median$p.$column"
        done
        printf '%9.3f %9.3f %10.1f  %s (%s)\n' "$(cat "$work/median$p.1")" "$(cat "$work/median$p.2")" \
            "$(awk '{ print $1 / 1024 }' "$work/median$p.3")" "$(basename "$model")" "$((p + 1))"
    done
    printf '%8.2fx %8.2fx %9.2fx  ratio\n' \
        "$(awk -v a="$(cat "$work/median0.1")" -v b="$(cat "$work/median1.1")" 'BEGIN { print a / b }')" \
        "$(awk -v a="$(cat "$work/median0.2")" -v b="$(cat "$work/median1.2")" 'BEGIN { print a / b }')" \
        "$(awk -v a="$(cat "$work/median0.3")" -v b="$(cat "$work/median1.3")" 'BEGIN { print a / b }')"
done
