#!/bin/bash
# Times "quarn -check" over a whole LDraw library against the time it takes
# just to read the same files.
#   bench/check_library.sh [library]     (default: the shared library beside the project)
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
library=$(cd "${1:-$project/../shared/ldraw}" && pwd)
quarn=${QUARN:-$project/build/quarn}

seconds() {
    local start=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 || true
    awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN { printf "%.3f", a - b }'
}

files=$(find "$library" -type f | wc -l)
bytes=$(find "$library" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
read_time=$(seconds sh -c 'find "$1" -type f -exec cat {} + > /dev/null' sh "$library")
library_time=$(LDRAWDIR=$library seconds "$quarn" -check)
tree_time=$(LDRAWDIR=$library seconds "$quarn" -check "$library")

echo "library:                 $library ($files files, $bytes bytes)"
echo "read every file:         $read_time s"
echo "quarn -check (P, PARTS): $library_time s"
echo "quarn -check (all):      $tree_time s"
echo "all against reading:     $(awk -v a="$tree_time" -v b="$read_time" 'BEGIN { printf "%.1f", a / b }') times"
