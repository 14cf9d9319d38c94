#!/bin/bash
# Times the conversion of every model of an LDraw library's models folder.
#   bench/convert_models.sh [library]     (default: the shared library beside the project)
set -uo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
library=$(cd "${1:-$project/../shared/ldraw}" && pwd)
quarn=${QUARN:-$project/build/quarn}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-36s %8s %10s %7s  %s\n' model seconds "scene kB" status "memory"
for model in "$library"/models/*; do
    name=$(basename "$model")
    start=$EPOCHREALTIME
    messages=$(LDRAWDIR=$library "$quarn" -o "$model" "$out/scene.pov" 2>&1 > /dev/null)
    status=$?
    elapsed=$(awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN { printf "%.3f", a - b }')
    size=$(( ($(stat -c %s "$out/scene.pov" 2>/dev/null || echo 0) + 1023) / 1024 ))
    memory=$(grep -o 'Maximum memory usage: [0-9]* kBytes' <<< "$messages" | grep -o '[0-9]* kBytes')
    printf '%-36s %8.3f %10d %7d  %s\n' "$name" "$elapsed" "$size" "$status" "$memory"
    rm -f "$out/scene.pov"
done
