#!/bin/sh
# web.sh [ROUNDS] - how long the page takes to convert the benchmark's rising
# listing (about 41 KB of short typical statements, a 31,447-byte image: 96%
# of the 32,764 bytes a program may fill) with the example keyword file,
# against the console lexicrunch on the same files: the median of ROUNDS runs
# of each (31 unless given), taking turns. The page runs in the headless
# Chromium of the browser tests (web/tests/browser.mjs); its image must be the
# console's. Builds what is missing first; the listing comes from
# bench/bench.cpp, the CMake target bench.
set -e
cd "$(dirname "$0")/.."
rounds=${1:-31}
scripts/install-missing.sh $(cat scripts/packages.txt)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 6 --target lexicrunch example_keywords bench web >/dev/null
work=$(mktemp -d /tmp/lexicrunch-web-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
build/bench/bench --listing rising >"$work/rising.bas"
node bench/web.mjs "$(pwd)/build" "$work" "$rounds"
