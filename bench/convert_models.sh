#!/bin/bash
# How many times its I/O floor each model's conversion takes.
#
# For every model (*.ldr, *.mpd, *.dat) of the model folders, hyperfine times
# "quarn -o model scene.pov" against the model's I/O floor: one shell command
# that cats the files the conversion reads (the model and the library files it
# opens, found by tracing one conversion with strace) and writes as many bytes
# as the scene to a file in the same folder. Caches are warm, process starts
# are included on both sides. Prints per model the ratio of the medians, then
# the median and the worst ratio over the models that convert (status 0), and
# lists those that do not.
#
#   bench/convert_models.sh [quarn] [ldraw root] [model folders...]
#
# Defaults: build/quarn, ../shared/ldraw beside the project, and that
# library's models/ with ../shared/omr. BENCH_RUNS (10) and BENCH_WARMUP (3)
# set hyperfine's runs and warm-up runs for each command.
# Needs hyperfine, strace and jq (Debian packages of the same names).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"
runs=${BENCH_RUNS:-10}
warmup=${BENCH_WARMUP:-3}

need_tools hyperfine strace jq

take_model_arguments "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The regular files under the library root, and the model itself, that one
# traced conversion opened for reading, each once. Paths come hex-escaped
# (strace -xx), so no file name can upset the parsing.
files_read() {
    local model=$1 path
    cat "$work"/trace.* |
        sed -nE 's/^openat\(AT_FDCWD, "([\\x0-9a-f]*)", O_RDONLY[A-Z_|]*\) = [0-9]+$/\1/p' |
        while read -r path; do
            path=$(printf '%b' "$path")
            case $path in
                "$model" | "$root"/*) if [ -f "$path" ]; then printf '%s\n' "$path"; fi ;;
            esac
        done | awk '!seen[$0]++'
}

# Sets status and bytes (the scene's size) and leaves the files read in
# $work/files.
trace_conversion() {
    local model=$1
    rm -f "$work"/trace.* "$work/scene.pov"
    status=0
    (cd "$work" && strace -ff -xx -qq -e trace=openat -o "$work/trace" \
        "$quarn" -o "$model" "$work/scene.pov" < /dev/null > /dev/null 2>&1) || status=$?
    files_read "$model" > "$work/files"
    bytes=$(stat -c %s "$work/scene.pov" 2>/dev/null || echo 0)
}

# Sets convert_time and floor_time, the medians in seconds.
time_pair() {
    local model=$1 bytes=$2 convert floor path
    convert=$(printf '%q -o %q %q' "$quarn" "$model" "$work/scene.pov")
    floor="cat --"
    while IFS= read -r path; do
        floor+=$(printf ' %q' "$path")
    done < "$work/files"
    floor+=$(printf ' > /dev/null && head -c %d /dev/zero > %q' "$bytes" "$work/floor.pov")
    if ! hyperfine --shell=bash --style=none --warmup "$warmup" --runs "$runs" --export-json "$work/times.json" \
        -n quarn "$convert" -n floor "$floor" > /dev/null 2> "$work/hyperfine.log"; then
        cat "$work/hyperfine.log" >&2
        exit 1
    fi
    read -r convert_time floor_time < <(jq -r '.results | map(.median) | @tsv' "$work/times.json")
}

echo "quarn: $quarn"
echo "library: $root"
echo "runs: $runs after $warmup warm-up runs, for each command"
echo
printf '%7s %10s %10s %6s %10s  %s\n' ratio "quarn ms" "floor ms" files "scene kB" model
ratios=()
failed=()
for folder in "${folders[@]}"; do
    folder=$(realpath "$folder")
    while IFS= read -r -d '' model; do
        name="$(basename "$folder")/$(basename "$model")"
        trace_conversion "$model"
        if [ "$status" -ne 0 ]; then
            failed+=("status $status: $name")
            continue
        fi
        time_pair "$model" "$bytes"
        ratio=$(awk -v a="$convert_time" -v b="$floor_time" 'BEGIN { printf "%.4f", a / b }')
        ratios+=("$ratio $name")
        awk -v r="$ratio" -v a="$convert_time" -v b="$floor_time" -v f="$(wc -l < "$work/files")" -v s="$bytes" -v n="$name" \
            'BEGIN { printf "%7.2f %10.1f %10.1f %6d %10.0f  %s\n", r, a * 1000, b * 1000, f, s / 1024, n }'
    done < <(find "$folder" -maxdepth 1 -type f \( -iname '*.ldr' -o -iname '*.mpd' -o -iname '*.dat' \) -print0 | sort -z)
done

echo
echo "converted: ${#ratios[@]} of $((${#ratios[@]} + ${#failed[@]})) models"
if [ ${#ratios[@]} -gt 0 ]; then
    printf '%s\n' "${ratios[@]}" | sort -g | awk '
        { ratio[NR] = $1; line = $0; sub(/^[^ ]* /, "", line); name[NR] = line }
        END {
            median = NR % 2 ? ratio[(NR + 1) / 2] : (ratio[NR / 2] + ratio[NR / 2 + 1]) / 2
            printf "median ratio: %.2f\nworst ratio:  %.2f  %s\n", median, ratio[NR], name[NR]
        }'
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "not converted:"
    printf '  %s\n' "${failed[@]}"
fi
