#!/bin/sh
# run.sh [--target convert|list|number] [--runs N | --seconds S] [--jobs J] - builds
# a libFuzzer target into build-fuzz/ and runs it on fuzzer input with
# AddressSanitizer and UndefinedBehaviorSanitizer, starting from a seed corpus
# of the example listings, the shared corpus and the whole-program test cases.
# The target convert (the default) runs the whole conversion; list runs the
# lister against the converter (fuzz/fuzz_list.cpp), number lexinum's forward
# step and its way back (fuzz/fuzz_number.cpp); each but convert keeps its corpus, crashes and
# logs in build-fuzz/TARGET/.
# Prints runs, coverage and crashes at the end; exits 1 when it found a crash.
# With --jobs, J processes fuzz side by side on one corpus: a run limit is
# shared out among them, a time limit holds for each. The default is
# --seconds 60.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
limit="-max_total_time=60"
jobs=
target=convert
while [ $# -gt 0 ]; do
    case $1 in
    --target) target=$2; shift 2 ;;
    --runs) limit="-runs=$2"; shift 2 ;;
    --seconds) limit="-max_total_time=$2"; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) target=usage; break ;;
    esac
done
case $target in
convert|list|number) ;;
*) echo "usage: fuzz/run.sh [--target convert|list|number] [--runs N | --seconds S] [--jobs J]" >&2; exit 2 ;;
esac

scripts/install-missing.sh clang libclang-rt-14-dev
out=build-fuzz
work=$out
[ "$target" = convert ] || work=$out/$target
mkdir -p "$out/seeds" "$work/corpus"
rm -rf "$work/crashes"
mkdir -p "$work/crashes"

# The targets and the seed writer, built by CMake with clang (fuzz/CMakeLists.txt).
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DLEXICRUNCH_FUZZ=ON -DLEXICRUNCH_DOS=OFF -DLEXICRUNCH_WINDOWS=OFF >/dev/null
cmake --build "$out" -j "$(nproc)" --target "fuzz_$target" seed_cases >/dev/null
fuzzer=$root/$out/fuzz/fuzz_$target

# Seeds: the whole-program test cases as they are, and the listings of
# examples/ and of the shared corpus with the example keyword file. A seed
# that can't be made stops the run (set -e), compiler messages shown.
rm -f "$out"/seeds/*
"$out/fuzz/seed_cases" "$out/seeds"
if [ ! -f build/keywords.bin ] || [ ! -x build/lexicrunch ]; then
    cmake -S . -B build >/dev/null
    cmake --build build -j "$(nproc)" --target example_keywords lexicrunch >/dev/null
fi
n=0
for listing in examples/*.bas ../shared/corpus/*.bas; do
    [ -f "$listing" ] || continue
    n=$((n + 1))
    { printf '\002\000'; cat build/keywords.bin; printf '\n--LISTING--\n'; cat "$listing"; } \
        >"$out/seeds/listing-$n"
    # and its image, for the lister's target; a listing refused stays a listing seed
    if build/lexicrunch -q "$listing" "$out/seed.img" build/keywords.bin >/dev/null 2>&1; then
        { printf '\006\000'; cat build/keywords.bin; printf '\n--LISTING--\n'; cat "$out/seed.img"; } \
            >"$out/seeds/image-$n"
    fi
done

options="-dict=$root/fuzz/lexicrunch.dict -max_len=40000 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1"
options="$options -artifact_prefix=$root/$work/crashes/"
rm -f "$work"/fuzz-*.log "$work/fuzz.log"
status=0
if [ -n "$jobs" ]; then
    # J processes side by side on one corpus; each takes its share of a run limit.
    case $limit in -runs=*) limit="-runs=$(( ${limit#-runs=} / jobs + 1 ))" ;; esac
    echo "Fuzzing $target ($limit in each of $jobs jobs); logs in $work/fuzz-*.log"
    (cd "$work" && "$fuzzer" $options $limit -jobs="$jobs" -workers="$jobs" \
        corpus "$root/$out/seeds" >/dev/null 2>&1) || status=$?
else
    echo "Fuzzing $target ($limit); log in $work/fuzz-0.log"
    "$fuzzer" $options $limit "$work/corpus" "$out/seeds" \
        >"$work/fuzz-0.log" 2>&1 || status=$?
fi

# Each log ends with its figures: the executed units, and the last progress
# line "#RUNS ... cov: C ft: F ...".
runs=0
cov=0
ft=0
for log in "$work"/fuzz-*.log; do
    [ -f "$log" ] || continue
    n=$(sed -n -E 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
    [ -n "$n" ] || n=$(grep -E '^#[0-9]+[[:space:]]' "$log" | tail -n 1 | sed -E 's/^#([0-9]+).*/\1/')
    last=$(grep -E '^#[0-9]+[[:space:]].*cov: ' "$log" | tail -n 1)
    c=$(printf '%s\n' "$last" | sed -n -E 's/.*cov: ([0-9]+).*/\1/p')
    f=$(printf '%s\n' "$last" | sed -n -E 's/.*ft: ([0-9]+).*/\1/p')
    runs=$((runs + ${n:-0}))
    [ "${c:-0}" -gt "$cov" ] && cov=$c
    [ "${f:-0}" -gt "$ft" ] && ft=$f
done
crashes=$(find "$work/crashes" -type f | wc -l)
echo "runs:     $runs"
echo "coverage: $cov edges, $ft features (the best single process)"
echo "corpus:   $(find "$work/corpus" -type f | wc -l) inputs"
echo "crashes:  $crashes"
if [ "$crashes" -gt 0 ]; then
    find "$work/crashes" -type f
    grep -h -E 'ERROR|SUMMARY|rule broken|malformed|outcome|^status|listing|image' "$work"/fuzz-*.log | head -n 20
    exit 1
fi
if [ "$status" -ne 0 ]; then
    tail -n 20 "$work"/fuzz-*.log
    exit 1
fi
if [ "$runs" -eq 0 ]; then
    echo "run.sh: the fuzzer ran no input" >&2
    exit 1
fi
