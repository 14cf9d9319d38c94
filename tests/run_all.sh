#!/bin/sh
# Builds Quarn three times, warnings as errors, and runs every test in each
# build: the normal GCC build (build-gcc/), the GCC AddressSanitizer+UBSan
# build (build-asan/), and the clang AddressSanitizer+UBSan build
# (build-clang/), which also builds the fuzz target and fuzzes for a minute
# on every core (the test fuzz_run). The folders are its own, never the
# README's build/. It ends with a line for each test that failed or was
# skipped (with why), then one line for the whole run:
# "N passed, N failed, N skipped". A build that fails counts as one failure.
set -u
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# A folder configured before with another compiler is configured afresh:
# CMake would drop its cache, and with it every option given here.
configure() {
    dir=$1
    compiler=$2
    shift 2
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null)
    if [ -n "$cached" ] && [ "$cached" != "$(command -v "$compiler")" ]; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DQUARN_WERROR=ON "$@" || return 1
    if ! grep -qx 'QUARN_WERROR:BOOL=ON' "$dir/CMakeCache.txt"; then
        echo "run_all: $dir is not configured with warnings as errors"
        return 1
    fi
}

# One line a test to the file results/<dir>.tests: "passed", "failed NAME"
# or "skipped NAME: REASON", from ctest's JUnit report. A test that ctest
# did not run for want of its program has failed; a skipped test's reason is
# the line after GoogleTest's "Skipped", or the last line it printed.
tally() {
    awk '
    function attribute(line, key) {
        if (match(line, key "=\"[^\"]*\""))
            return substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
        return ""
    }
    function text(s) {
        gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
        gsub(/&amp;/, "\\&", s)
        return s
    }
    function reason(   i) {
        for (i = 1; i < lines; i++)
            if (output[i] ~ /: Skipped$/ && output[i + 1] !~ /^\[/)
                return output[i + 1]
        for (i = lines; i >= 1; i--)
            if (output[i] != "" && output[i] !~ /^\[/)
                return output[i]
        return "no reason given"
    }
    /<testcase / {
        name = text(attribute($0, "name")); status = attribute($0, "status")
        sub(/  # GetParam\(\) = .*/, "", name)
        skip = ""; lines = 0; inside = 0
    }
    /<skipped / { skip = attribute($0, "message") }
    /<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
    inside {
        line = $0
        if (sub(/<\/system-out>.*/, "", line))
            inside = 0
        if (inside || line != "")
            output[++lines] = text(line)
    }
    /<\/testcase>/ {
        if (status == "run")
            print "passed"
        else if (status == "disabled")
            print "skipped " name ": disabled"
        else if (status == "notrun" && skip ~ /^SKIP_/)
            print "skipped " name ": " reason()
        else
            print "failed " name
    }
    ' "$1"
}

build() {
    dir=$1
    shift
    if configure "$dir" "$@" && cmake --build "$dir" -j"$jobs"; then
        ctest --test-dir "$dir" --output-on-failure -j"$jobs" --output-junit "$results/$dir.xml"
        if [ -f "$results/$dir.xml" ]; then
            tally "$results/$dir.xml" >"$results/$dir.tests"
        else
            echo "failed ctest wrote no results" >"$results/$dir.tests"
        fi
    else
        echo "failed the build" >"$results/$dir.tests"
    fi
}

build build-gcc g++
build build-asan g++ -DQUARN_SANITIZE=ON
build build-clang clang++ -DQUARN_SANITIZE=ON -DQUARN_FUZZ=ON

echo
for dir in build-gcc build-asan build-clang; do
    sed -n -E "s#^(skipped|failed) #\1: $dir: #p" "$results/$dir.tests"
done
cat "$results"/*.tests | awk '
    { count[$1]++ }
    END {
        printf "%d passed, %d failed, %d skipped\n", count["passed"], count["failed"], count["skipped"]
        exit count["failed"] > 0
    }'
