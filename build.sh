#!/bin/sh
# build.sh - installs what is missing, builds the four programs and converts
# the example listing with the example keyword file, then builds the rest:
# the DOS and Windows programs and the tests.
set -e
cd "$(dirname "$0")"
scripts/install-missing.sh $(cat scripts/packages.txt)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target lexicrunch lexikeys lexilist lexinum example_keywords
build/lexicrunch examples/example.bas build/example.img build/keywords.bin
echo "The image is build/example.img. Building the DOS and Windows programs and the tests."
cmake --build build -j "$(nproc)"
