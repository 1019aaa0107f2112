#!/bin/sh
# dos16.sh [BUILD_DIR] [CYCLES] - how long LEXIC16.COM takes under DOSBox to
# convert the largest program the image holds (32764 bytes, lines in rising
# and in falling order), beside an empty DOS program in the same setting.
# CYCLES is DOSBox's cycles value, "fixed 30000" unless given; the DOSBox core
# is the normal one. Each program runs Runs times in one DOSBox start, and the
# empty program's time is taken off.
build=${1:-build}
cycles=${2:-fixed 30000}
runs=3
case $cycles in
    fixed\ *) ;;
    *) echo "dos16.sh: CYCLES must be a fixed setting, such as \"fixed 30000\"" >&2; exit 2 ;;
esac
program=$build/dos/LEXIC16.COM
if [ ! -s "$program" ]; then
    echo "dos16.sh: $program is missing; build first" >&2
    exit 1
fi
command -v dosbox >/dev/null || { echo "dos16.sh: dosbox is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/lexic16-bench-XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/C" "$work/home"
cp "$program" "$work/C/LEXIC16.COM"
printf '\303' > "$work/C/EMPTY.COM"          # RET: back to DOS at once
printf '\320RINT\307OTO\307O\322EM\200' > "$work/C/KW.BIN"

# 159 lines of 200 crunched bytes and one of 160: records of 205 and 169
# bytes, 32764 in all. Outside its first keyword each line is A;A;... so that
# every character is looked up in the keyword table.
awk 'BEGIN {
    for (n = 10; n <= 1600; n += 10) {
        pairs = n < 1600 ? 99 : 81
        text = ""
        for (i = 0; i < pairs; i++)
            text = text "A;"
        lines[n] = n " PRINT " text
    }
    for (n = 10; n <= 1600; n += 10)
        print lines[n] > "'"$work/C/RISING.BAS"'"
    for (n = 1600; n >= 10; n -= 10)
        print lines[n] > "'"$work/C/FALLING.BAS"'"
}'

cat > "$work/dosbox.conf" <<EOF
[sdl]
fullscreen=false
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cycles=$cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[autoexec]
EOF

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

# check LISTING: the conversion must have succeeded and filled the image.
check() {
    finished=$(grep -c 'Done\.' "$work/C/OUT.TXT")
    size=$(wc -c < "$work/C/$1.IMG")
    if [ "${finished:-0}" -ne $runs ] || [ "${size:-0}" -ne 32764 ]; then
        echo "dos16.sh: $1.BAS gave $finished of $runs Done. and $size bytes" >&2
        exit 1
    fi
}

empty=$(seconds 'EMPTY.COM') || exit 1
rising=$(seconds 'LEXIC16.COM RISING.BAS RISING.IMG KW.BIN') || exit 1
check RISING
falling=$(seconds 'LEXIC16.COM FALLING.BAS FALLING.IMG KW.BIN') || exit 1
check FALLING

echo "DOSBox core=normal cycles=$cycles, $runs runs per start, 32764-byte image"
echo "$empty $rising $falling $runs" | awk '{
    printf "empty DOS program:     %6.2f s per start\n", $1
    printf "lines in rising order: %6.2f s per start, %6.2f s per conversion\n", $2, ($2 - $1) / $4
    printf "lines in falling order:%6.2f s per start, %6.2f s per conversion\n", $3, ($3 - $1) / $4
}'
