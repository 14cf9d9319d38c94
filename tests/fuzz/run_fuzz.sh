#!/bin/sh
# Fuzzes for a bounded time on every core:
#   run_fuzz.sh FUZZER SECONDS WORKDIR [libFuzzer options]
# New inputs gather in WORKDIR/corpus beside the seeds of this folder. A
# crash, a leak, a sanitizer report, a trap of the harness, a hang or a
# blow-up of memory ends the run with status 1 and leaves its input in WORKDIR.
set -eu
fuzzer=$1
seconds=$2
work=$3
shift 3
seeds=$(dirname "$0")/corpus
workers=$(nproc 2>/dev/null || echo 2)
mkdir -p "$work/corpus"
rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*
# Fork mode goes on past hangs and memory blow-ups unless told otherwise.
if "$fuzzer" -fork="$workers" -max_total_time="$seconds" -timeout=30 -ignore_timeouts=0 -ignore_ooms=0 \
    -close_fd_mask=3 -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    # Runs, coverage and corpus at the end.
    grep '^#' "$work/log" | tail -1
    exit 0
fi
tail -60 "$work/log"
echo "The fuzzer found a fault; the input is in $work:"
ls "$work" | grep -E '^(crash|leak|timeout|oom)-' || true
exit 1
