#!/bin/sh
# run.sh [ROUNDS] - the benchmark: builds lexicrunch (Release) and the
# benchmark program (bench/bench.cpp, the CMake target bench), which
# generates the listings and prints a table of median wall times and ratios:
# lexicrunch on the rising, patched, shuffled and retyped listings, each
# against cat of the same listing and its target, and lexicrunch against the
# peer converter zmakebas on a listing of the peer's dialect with a keyword
# file of the peer's keywords; then callgrind's instruction counts, of
# lexicrunch, of lexilist listing its images back and of lexinum --unnumber
# turning the listings into sources, a listing line. ROUNDS
# runs of every command, 51 unless given. Installs what is missing.
set -e
cd "$(dirname "$0")/.."
rounds=${1:-51}
scripts/install-missing.sh $(cat scripts/packages.txt) valgrind zmakebas
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target lexicrunch lexikeys lexilist lexinum example_keywords bench >/dev/null
build/bench/bench "$(pwd)/build" "$(pwd)/build/bench" "$rounds"
