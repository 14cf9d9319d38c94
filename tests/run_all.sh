#!/bin/sh
# Builds Quarn three times, warnings as errors, and runs every test in each
# build: the normal GCC build, the GCC AddressSanitizer+UBSan build, and the
# clang AddressSanitizer+UBSan build, which also builds the fuzz target and
# fuzzes for a minute on every core (the test fuzz_run).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)

build() {
    dir=$1
    shift
    cmake -S . -B "$dir" -DQUARN_WERROR=ON "$@"
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

build build -DCMAKE_CXX_COMPILER=g++
build build-asan -DCMAKE_CXX_COMPILER=g++ -DQUARN_SANITIZE=ON
build build-clang -DCMAKE_CXX_COMPILER=clang++ -DQUARN_SANITIZE=ON -DQUARN_FUZZ=ON
