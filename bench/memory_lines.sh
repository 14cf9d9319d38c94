#!/bin/bash
# How much memory a conversion holds for each line of a large model.
#
# Writes, in a temporary folder, a model of N type-1 lines, each placing
# 3001.dat at its own position, and a model of one such line as the
# program's base; converts both with the library and reports the peak
# resident memory of each (maximum resident set size, from /usr/bin/time)
# and the bytes per line above the base.
#
#   bench/memory_lines.sh [quarn] [lines]
#
# Defaults: build/quarn and 1000000 lines; the library is ../shared/ldraw
# beside the project unless LDRAWDIR is set. Needs /usr/bin/time (Debian
# package time).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/bench/common.sh"

need_time

quarn=$(realpath "${1:-$project/build/quarn}")
lines=${2:-1000000}
LDRAWDIR=$(realpath "${LDRAWDIR:-$project/../shared/ldraw}")
export LDRAWDIR
need_program "$quarn"
if ! [[ $lines =~ ^[0-9]+$ ]] || [ "$lines" -lt 2 ]; then
    echo "memory_lines.sh: the number of lines must be 2 or more, not \"$lines\"" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows of 1000 bricks, 20 LDU apart, so that no two lines are alike.
write_model() {
    awk -v n="$1" 'BEGIN {
        for (i = 0; i < n; i++)
            printf "1 4 %d 0 %d 1 0 0 0 1 0 0 0 1 3001.dat\n", (i % 1000) * 20, int(i / 1000) * 20
    }' > "$2"
}

# Prints the peak resident memory of converting the model, in kB.
peak_kb() {
    if ! /usr/bin/time -f %M -o "$work/peak" "$quarn" -o "$1" "$work/scene.pov" < /dev/null > "$work/log" 2>&1; then
        echo "memory_lines.sh: the conversion of $(basename "$1") failed:" >&2
        tail -n 5 "$work/log" >&2
        exit 1
    fi
    tail -n 1 "$work/peak"
}

write_model 1 "$work/base.ldr"
write_model "$lines" "$work/lines.ldr"
base=$(peak_kb "$work/base.ldr")
large=$(peak_kb "$work/lines.ldr")

echo "quarn: $quarn"
echo "library: $LDRAWDIR"
awk -v n="$lines" -v b="$base" -v l="$large" 'BEGIN {
    printf "%-40s %10d kB\n", "peak resident memory, 1 line:", b
    printf "%-40s %10d kB\n", "peak resident memory, " n " lines:", l
    printf "%-40s %10.1f bytes\n", "above the base, per line:", (l - b) * 1024 / (n - 1)
}'
