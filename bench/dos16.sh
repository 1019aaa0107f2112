#!/bin/sh
# dos16.sh [BUILD_DIR] [CYCLES] - how long LEXIC16.COM takes under DOSBox to
# convert the benchmark's three listings of about 40 KB of short typical
# statements (an image of about 31.5 KB) with the example keyword file: lines
# in rising order, the same with its last tenth replaced by corrections typed
# at the end, and shuffled; beside an empty DOS program in the same setting.
# Each image must be the one that lexicrunch makes. CYCLES is DOSBox's cycles
# value, "fixed 30000" unless given; the DOSBox core is the normal one. Each
# program runs Runs times in one DOSBox start, and the empty program's time is
# taken off. The listings come from bench/bench.cpp, the CMake target bench.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cycles=${2:-fixed 30000}
runs=3
case $cycles in
    fixed\ *) ;;
    *) echo "dos16.sh: CYCLES must be a fixed setting, such as \"fixed 30000\"" >&2; exit 2 ;;
esac
for file in dos/LEXIC16.COM lexicrunch keywords.bin; do
    if [ ! -s "$build/$file" ]; then
        echo "dos16.sh: $build/$file is missing; build first" >&2
        exit 1
    fi
done
command -v dosbox >/dev/null || { echo "dos16.sh: dosbox is not installed" >&2; exit 1; }
bench=$build/bench/bench
cmake --build "$build" --target bench >/dev/null || exit 1

work=$(mktemp -d /tmp/lexic16-bench-XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/C" "$work/home" "$work/console"
cp "$build/dos/LEXIC16.COM" "$work/C/LEXIC16.COM"
cp "$build/keywords.bin" "$work/C/KW.BIN"
printf '\303' > "$work/C/EMPTY.COM"          # RET: back to DOS at once
for kind in rising patched shuffled; do
    name=$(echo "$kind" | tr a-z A-Z)
    "$bench" --listing "$kind" > "$work/C/$name.BAS" || exit 1
    "$build/lexicrunch" "$work/C/$name.BAS" "$work/console/$name.IMG" "$build/keywords.bin" \
        > /dev/null || { echo "dos16.sh: lexicrunch failed on $kind" >&2; exit 1; }
done

{ "$root/bench/dosbox16.sh" "$cycles"; echo "[autoexec]"; } > "$work/dosbox.conf"

# seconds COMMAND: runs COMMAND Runs times in one DOSBox start; prints the
# wall time of the whole start.
seconds() {
    : > "$work/C/RUN.BAT"
    i=0
    while [ $i -lt $runs ]; do
        printf '%s >>OUT.TXT\r\n' "$1" >> "$work/C/RUN.BAT"
        i=$((i + 1))
    done
    printf 'exit\r\n' >> "$work/C/RUN.BAT"
    rm -f "$work/C/OUT.TXT"
    start=$(date +%s.%N)
    (cd "$work" && HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 600 dosbox -conf dosbox.conf -c "mount c $work/C" -c c: -c "call RUN.BAT" \
        >/dev/null 2>&1) || { echo "dos16.sh: DOSBox failed on $1" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}

# check NAME: every run succeeded and made lexicrunch's image.
check() {
    finished=$(grep -c 'Done\.' "$work/C/OUT.TXT" 2>/dev/null)
    if [ "${finished:-0}" -ne $runs ] || ! cmp -s "$work/C/$1.IMG" "$work/console/$1.IMG"; then
        echo "dos16.sh: $1.BAS gave $finished of $runs Done. and not the image of lexicrunch" >&2
        exit 1
    fi
}

# time NAME: seconds per conversion of NAME.BAS, net of the empty program.
time_listing() {
    total=$(seconds "LEXIC16.COM $1.BAS $1.IMG KW.BIN") || exit 1
    check "$1"
    echo "$total $empty $runs" | awk '{ printf "%.2f", ($1 - $2) / $3 }'
}

empty=$(seconds 'EMPTY.COM') || exit 1
rising=$(time_listing RISING) || exit 1
patched=$(time_listing PATCHED) || exit 1
shuffled=$(time_listing SHUFFLED) || exit 1

echo "DOSBox core=normal cycles=$cycles, $runs runs per start, net of an empty program's start"
echo "listing: $(wc -c < "$work/C/RISING.BAS") bytes, $(wc -l < "$work/C/RISING.BAS") lines," \
     "image $(wc -c < "$work/console/RISING.IMG") bytes; keywords.bin $(wc -c < "$work/C/KW.BIN") bytes"
printf 'empty DOS program: %6.2f s per start\n' "$empty"
# row NAME SECONDS BOUND; the bounds are set for fixed 30000 and shown only there
row() {
    echo "$1 $2 $3 $cycles" | awk '{ printf "%-8s %6.2f s per conversion", $1, $2 }
        $5 == "30000" { printf "   target <= %s s: %s", $3, $2 <= $3 ? "met" : "not met" }
        { printf "\n" }'
}
row rising "$rising" 0.33
row patched "$patched" 0.49
row shuffled "$shuffled" 1.25
