#!/bin/sh
# widthcheck.sh ROOT SOURCE... - compiles each source as C with a DWord wider
# than unsigned int and fails on every call that would pass a value of the
# wrong width without a prototype, and on every source that gcc can't compile,
# printing what gcc said. Calls into the C library are left out: those are made
# with prototypes on every target.
root=$1
LC_ALL=C
export LC_ALL
shift
library='read|write|calloc|free|memmove|memchr|memcpy|memset|open|close|stat|fstat|fchmod|printf|fprintf|sprintf|fputs|fflush|exit|isatty|signal|strcmp|strlen'
status=0
for source in "$@"; do
    if ! said=$(gcc -x c -std=c99 -DWIDTH_CHECK -Wtraditional-conversion -fsyntax-only \
                    -I"$root" "$source" 2>&1); then
        printf '%s\n' "$said"
        echo "widthcheck.sh: gcc could not compile $source" >&2
        status=1
        continue
    fi
    warnings=$(printf '%s\n' "$said" | grep 'warning:' \
               | grep -v -E "argument [0-9]+ of .($library). ")
    if [ -n "$warnings" ]; then
        printf '%s\n' "$warnings"
        status=1
    fi
done
exit $status
