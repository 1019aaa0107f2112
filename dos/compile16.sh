#!/bin/sh
# compile16.sh BCC ROOT OUTDIR -s FOLDER [-o PROGRAM [-w OBJECT]...] MODULE... -
# compiles FOLDER/MODULE.c (FOLDER a full path, or one below ROOT) with the
# compiler BCC for the 8086, ROOT on the include path, and, with -o, links
# the objects, and each OBJECT made before, into the small-model DOS program
# OUTDIR/PROGRAM. Fails unless every object file and the program were made:
# bcc skips a file it does not take and still exits 0.
bcc=$1
root=$2
out=$3
shift 3
if [ "$1" != "-s" ]; then
    echo "compile16.sh: -s FOLDER missing" >&2
    exit 2
fi
case $2 in
/*) folder=$2 ;;
*) folder=$root/$2 ;;
esac
shift 2
program=
if [ "$1" = "-o" ]; then
    program=$2
    shift 2
fi
with=
while [ "$1" = "-w" ]; do
    with="$with $2"
    shift 2
done
objects=
for module in "$@"; do
    rm -f "$out/$module.o"
    "$bcc" -0 -Md -ansi -I"$root" -c "$folder/$module.c" -o "$out/$module.o" || exit 1
    if [ ! -s "$out/$module.o" ]; then
        echo "bcc made no object file for $module" >&2
        exit 1
    fi
    objects="$objects $out/$module.o"
done
[ -z "$program" ] && exit 0
rm -f "$out/$program"
"$bcc" -0 -Md -ansi -o "$out/$program" $objects $with || exit 1
if [ ! -s "$out/$program" ]; then
    echo "bcc made no program $program" >&2
    exit 1
fi
