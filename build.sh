#!/bin/sh
# build.sh - installs what is missing, builds both programs and converts the
# example listing with the example keyword file.
set -e
cd "$(dirname "$0")"
scripts/install-missing.sh $(cat scripts/packages.txt)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
build/lexicrunch examples/example.bas build/example.img build/keywords.bin
echo "The image is build/example.img."
