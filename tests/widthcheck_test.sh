#!/bin/sh
# widthcheck_test.sh ROOT - the width check on small sources: it passes a clean
# one, and fails a source with a wrong-width call or one that gcc can't
# compile, printing what gcc said.
root=$1
fixtures=$root/tests/widthcheck
failures=0

# expect STATUS PATTERN FIXTURE: the check's exit status and a line it prints.
expect() {
    said=$("$root/scripts/widthcheck.sh" "$root" "$fixtures/$3" 2>&1)
    status=$?
    if [ "$status" -ne "$1" ] || ! printf '%s\n' "$said" | grep -q -E "$2"; then
        echo "FAIL $3: status $status, expected $1 and a line matching '$2'; it printed:"
        printf '%s\n' "$said"
        failures=$((failures + 1))
    fi
}

expect 0 '^$'                                          widened.c
expect 1 'warning: passing argument 1 of .Take.'       narrow.c
expect 1 'no_such_header\.h: No such file or directory' broken.c
expect 1 'could not compile .*broken\.c'               broken.c
[ $failures -eq 0 ]
