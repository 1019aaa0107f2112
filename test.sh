#!/bin/sh
# test.sh - installs what is missing, builds, and runs every test and check:
# the suite, the suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the DOS comparison under DOSBox, the Windows comparison under Wine, the
# installation and package tests, the manual pages and short runs of the
# three fuzz targets.
set -e
cd "$(dirname "$0")"
scripts/install-missing.sh $(cat scripts/packages.txt)
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLEXICRUNCH_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"

status=0
echo "== fuzzing, a short run"
fuzz/run.sh --runs 8000 || status=1
echo "== fuzzing the lister, a short run"
fuzz/run.sh --target list --runs 8000 || status=1
echo "== fuzzing lexinum, a short run"
fuzz/run.sh --target number --runs 8000 || status=1
echo "== sanitizer build"
(cd build-sanitize && ctest --output-on-failure --no-tests=error -j "$jobs" -LE "dos|package") || status=1
echo "== release build"
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs") || status=1
exit $status
