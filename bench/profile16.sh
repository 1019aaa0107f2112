#!/bin/sh
# profile16.sh [BUILD_DIR] [LISTING] [ROWS] - where LEXIC16.COM's
# instructions go: runs one conversion of a benchmark listing (rising,
# patched or shuffled; rising unless given) with the example keyword file
# under DOSBox's debugger (dosbox-debug, core=normal, cycles=fixed 30000),
# logs every instruction from the program's first to its exit, and prints the
# functions that executed the most (ROWS of them, 15 unless given), the calls
# that cost the most with their callees, every call of bcc's runtime from the
# converter's code by its place, and the loops of its assembly. The functions
# come from ld86's symbol map of BUILD_DIR/dos's objects linked again in the
# build's order (BUILD_DIR/dos/units.txt), which must give its LEXIC16.COM
# byte for byte. The image must be the one lexicrunch makes. The debugger's
# screen is driven in a tmux server of the script's own; the log goes through
# a named pipe to bench/tally16.awk, and bench/report16.awk makes the tables.
# Installs dosbox-debug and tmux when missing. See docs/profiling.md.
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd) || exit 1
listing=${2:-rising}
rows=${3:-15}
case $listing in
    rising|patched|shuffled) ;;
    *) echo "profile16.sh: LISTING is rising, patched or shuffled" >&2; exit 2 ;;
esac
for file in dos/LEXIC16.COM dos/units.txt lexicrunch keywords.bin; do
    if [ ! -s "$build/$file" ]; then
        echo "profile16.sh: $build/$file is missing; build first" >&2
        exit 1
    fi
done
"$root/scripts/install-missing.sh" dosbox-debug tmux || exit 1
modules=$(cat "$build/dos/units.txt")
bench=$build/bench/bench
cmake --build "$build" --target bench >/dev/null || exit 1

work=$(mktemp -d /tmp/lexic16-profile-XXXXXX) || exit 1
# cleanup: ends this script's DOSBox, if still running, and its tmux server.
cleanup() {
    [ -s "$work/dosbox.pid" ] && kill "$(cat "$work/dosbox.pid")" 2>/dev/null
    tmux -S "$work/tmux" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/C" "$work/home"

# The map: the same objects and link options as the build, and ld86's -M.
objects=
for module in $modules; do objects="$objects $build/dos/$module.o"; done
(cd "$work" && bcc -0 -Md -ansi -X-M -o LEXIC16.COM $objects > map.txt) || exit 1
if ! cmp -s "$work/LEXIC16.COM" "$build/dos/LEXIC16.COM"; then
    echo "profile16.sh: the objects in $build/dos don't link to its LEXIC16.COM; build again" >&2
    exit 1
fi
# The program's size by the map: its code (__segoff paragraphs from the
# segment's start, less the 256 bytes before the program) and its data up to
# __edata.
size=$(awk 'function hex(s,   i, v) {
                for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
                return v
            }
            $2 == "__segoff" { code = hex($4) } $2 == "__edata" { data = hex($4) }
            END { print code * 16 - 256 + data }' "$work/map.txt")
if [ "$size" -ne "$(wc -c < "$build/dos/LEXIC16.COM")" ]; then
    echo "profile16.sh: the map gives $size bytes, not the size of LEXIC16.COM" >&2
    exit 1
fi
# Code symbols by address: f for a function (a C name, without its _, or a
# global label), l for a label inside one; none of the absolute ones.
awk '$3 == 0 && $5 != "a" && $2 != "__segoff" {
         name = $2; kind = "l"
         if (name ~ /^_/ || $5 == "R") { kind = "f"; sub(/^_/, "", name) }
         print $4, kind, name, $1 }' "$work/map.txt" | sort > "$work/symbols.txt"

name=$(echo "$listing" | tr a-z A-Z)
cp "$build/dos/LEXIC16.COM" "$work/C/LEXIC16.COM"
cp "$build/keywords.bin" "$work/C/KW.BIN"
"$bench" --listing "$listing" > "$work/C/$name.BAS" || exit 1
"$build/lexicrunch" "$work/C/$name.BAS" "$work/console.img" "$build/keywords.bin" > /dev/null \
    || { echo "profile16.sh: lexicrunch failed on $listing" >&2; exit 1; }

# DEBUG.COM of DOSBox runs the program and stops at its first instruction.
{
    "$root/bench/dosbox16.sh" "fixed 30000"
    cat <<EOF
[autoexec]
mount c $work/C
c:
debug LEXIC16.COM $name.BAS $name.IMG KW.BIN >OUT.TXT
exit
EOF
} > "$work/dosbox.conf"

# The debugger writes its log to LOGCPU.TXT in its working folder: a pipe
# into tally16.awk, so that the log is never kept.
mkfifo "$work/LOGCPU.TXT" || exit 1
timeout 3600 awk -f "$root/bench/tally16.awk" "$work/LOGCPU.TXT" > "$work/tally.txt" &
tally=$!
started=$(date +%s)
tmux -S "$work/tmux" new-session -d -x 200 -y 50 \
    "cd '$work' && echo \$\$ > dosbox.pid && exec env HOME='$work/home' SDL_VIDEODRIVER=dummy \
     SDL_AUDIODRIVER=dummy dosbox-debug -conf dosbox.conf 2> dosbox.txt" || exit 1
# At the stop on the program's first instruction, log (with registers) up to
# 0xFFFFFFF instructions and go on; DOSBox exits after the program.
i=0
until tmux -S "$work/tmux" capture-pane -p 2>/dev/null | grep -q 'EIP=00000100'; do
    i=$((i + 1))
    if [ $i -gt 60 ]; then
        echo "profile16.sh: the debugger didn't stop at LEXIC16.COM's start" >&2
        : > "$work/LOGCPU.TXT"
        exit 1
    fi
    sleep 1
done
tmux -S "$work/tmux" send-keys 'LOGS FFFFFFF' Enter
wait $tally
seconds=$(( $(date +%s) - started ))
i=0
while tmux -S "$work/tmux" has-session 2>/dev/null && [ $i -lt 30 ]; do
    i=$((i + 1))
    sleep 1
done
tmux -S "$work/tmux" has-session 2>/dev/null || rm -f "$work/dosbox.pid"

if ! grep -q 'Done\.' "$work/C/OUT.TXT" 2>/dev/null || ! cmp -s "$work/C/$name.IMG" "$work/console.img"
then
    echo "profile16.sh: LEXIC16.COM gave no Done. and not the image of lexicrunch" \
         "(the log stops after 0xFFFFFFF instructions)" >&2
    exit 1
fi
bytes=$(wc -c < "$work/C/$name.BAS")
lines=$(wc -l < "$work/C/$name.BAS")
echo "LEXIC16.COM on the $listing listing: $bytes bytes, $lines lines, image" \
     "$(wc -c < "$work/console.img") bytes; profiled in $seconds s"
awk -v bytes="$bytes" -v lines="$lines" -v rows="$rows" -v own="$modules" \
    -f "$root/bench/report16.awk" "$work/symbols.txt" "$work/tally.txt"
