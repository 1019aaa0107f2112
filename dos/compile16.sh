#!/bin/sh
# compile16.sh ROOT OUTDIR MODULE... - compiles dos/MODULE.c with bcc for the
# 8086 and fails unless every object file was made.
root=$1
out=$2
shift 2
for module in "$@"; do
    rm -f "$out/$module.o"
    bcc -0 -Md -ansi -I"$root" -c "$root/dos/$module.c" -o "$out/$module.o" || exit 1
    if [ ! -s "$out/$module.o" ]; then
        echo "bcc made no object file for $module" >&2
        exit 1
    fi
done
