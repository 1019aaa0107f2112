#!/bin/sh
# installed_test.sh install|deb BUILD - installs the console
# build into a temporary prefix (cmake --install), or unpacks the Debian
# package that CPack makes of it (dpkg-deb -x); checks that exactly the
# programs, their manual pages and the changelog (compressed), the examples,
# the copyright file and, when built, the page are there, that the copyright
# file is in Debian's machine-readable format and carries LICENSE, that the
# page and what it loads stay within 1 MB, the package's maintainer and
# description, and that lintian finds no error in the package (its warnings
# are printed); then converts the example listing with the installed programs
# and compares the image with the build's own.
set -e
mode=$1
build=$2
source=$(cd "$(dirname "$0")/.." && pwd)
programs="lexicrunch lexikeys lexilist lexinum"
maintainer="Lexicrunch maintainers <maintainers@lexicrunch.invalid>"
dir=$(mktemp -d /tmp/lexicrunch-installed-XXXXXX)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "$mode: $*" >&2
    exit 1
}

case $mode in
install)
    cmake --install "$build" --prefix "$dir/root" >"$dir/log" 2>&1 || fail "$(cat "$dir/log")"
    prefix=$dir/root
    ;;
deb)
    cpack --config "$build/CPackConfig.cmake" -B "$dir/package" >"$dir/log" 2>&1 \
        || fail "$(cat "$dir/log")"
    package=$(ls "$dir"/package/*.deb)
    dpkg-deb -x "$package" "$dir/root"
    prefix=$dir/root/usr
    depends=$(dpkg-deb -f "$package" Depends)
    echo "Depends: $depends"
    for library in libc6 libstdc++6; do   # lexicrunch needs the first, lexikeys both
        case $depends in
        *"$library "*) ;;
        *) fail "no dependency on $library" ;;
        esac
    done
    [ "$(dpkg-deb -f "$package" Maintainer)" = "$maintainer" ] \
        || fail "Maintainer: $(dpkg-deb -f "$package" Maintainer)"
    description=$(dpkg-deb -f "$package" Description)
    for program in $programs; do
        echo "$description" | grep -qw "$program" || fail "the description leaves out $program:
$description"
    done
    lintian --fail-on error "$package" >"$dir/lintian" 2>&1 || fail "lintian:
$(cat "$dir/lintian")"
    cat "$dir/lintian"
    ;;
*)
    fail "usage: installed_test.sh install|deb BUILD"
    ;;
esac

examples=share/doc/lexicrunch/examples
copyright=share/doc/lexicrunch/copyright
changelog=share/doc/lexicrunch/changelog.gz
web=share/lexicrunch/web
page=
[ -f "$build/web/index.html" ] && page="index.html page.js page.css README.md"   # a build with the page
expected=$(for program in $programs; do
               echo "bin/$program"
               echo "share/man/man1/$program.1.gz"
           done
           for file in keywords.txt keywords.bin example.bas; do echo "$examples/$file"; done
           echo "$copyright"
           echo "$changelog"
           for file in $page; do echo "$web/$file"; done)
found=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$found" = "$(echo "$expected" | sort)" ] || fail "installed files:
$found"

# The copyright file: the Format line first, a Files: * paragraph with a
# License field whose text, unindented and with " ." as an empty line, is
# LICENSE's below its copyright line.
[ "$(head -n 1 "$prefix/$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "the copyright file's first line is $(head -n 1 "$prefix/$copyright")"
grep -qx 'Files: \*' "$prefix/$copyright" || fail "the copyright file has no Files: * paragraph"
grep -qx 'License: [^ ].*' "$prefix/$copyright" || fail "the copyright file has no License field"
! grep -q '^[[:space:]]\{1,\}$' "$prefix/$copyright" \
    || fail "the copyright file has a line of spaces (an empty line in a field is \" .\")"
sed -n '/^License: /,/^[^ ]/{/^ /p}' "$prefix/$copyright" | sed 's/^ //; s/^\.$//' >"$dir/licence"
sed '1,/^Copyright /d' "$source/LICENSE" | sed '1{/^$/d}' >"$dir/LICENSE"
cmp -s "$dir/licence" "$dir/LICENSE" || fail "the copyright file's licence text is not LICENSE's:
$(diff "$dir/LICENSE" "$dir/licence")"

# The manual pages and the changelog as they were written; the changelog's
# first entry is the package's version.
for program in $programs; do
    gzip -dc "$prefix/share/man/man1/$program.1.gz" | cmp -s - "$source/man/$program.1" \
        || fail "share/man/man1/$program.1.gz is not man/$program.1"
done
gzip -dc "$prefix/$changelog" | cmp -s - "$source/packaging/changelog" \
    || fail "$changelog is not packaging/changelog"
version=$("$prefix/bin/lexicrunch" --version | sed 's/^lexicrunch //')
head -n 1 "$source/packaging/changelog" | grep -q "^lexicrunch ($version) " \
    || fail "the changelog's first entry is not version $version"
# The page as built, and with everything it loads within 1 MB (it loads all
# but the README it links to).
for file in $page; do
    cmp -s "$prefix/$web/$file" "$build/web/$file" || fail "the installed $web/$file is not the build's"
done
if [ -n "$page" ]; then
    size=$(cat "$prefix/$web/index.html" "$prefix/$web/page.js" "$prefix/$web/page.css" | wc -c)
    [ "$size" -le 1000000 ] || fail "the page and what it loads hold $size bytes, more than 1 MB"
    echo "$mode: the page and what it loads, $size bytes"
fi

mkdir "$dir/work"
cd "$dir/work"
"$prefix/bin/lexikeys" "$prefix/$examples/keywords.txt" keywords.bin
cmp keywords.bin "$prefix/$examples/keywords.bin" || fail "lexikeys compiled another keyword file"
"$prefix/bin/lexicrunch" "$prefix/$examples/example.bas" game.img keywords.bin >run.log \
    || fail "lexicrunch ended with status $?: $(cat run.log)"
"$build/lexicrunch" "$prefix/$examples/example.bas" build.img "$build/keywords.bin" >/dev/null
cmp game.img build.img || fail "the installed lexicrunch wrote another image"
"$prefix/bin/lexilist" game.img listed.bas keywords.bin || fail "lexilist ended with status $?"
"$prefix/bin/lexicrunch" listed.bas again.img keywords.bin >/dev/null
cmp game.img again.img || fail "the listing converts to another image"
"$prefix/bin/lexinum" --unnumber listed.bas game.src keywords.bin || fail "lexinum ended with status $?"
"$prefix/bin/lexinum" game.src numbered.bas keywords.bin || fail "lexinum ended with status $?"
"$prefix/bin/lexicrunch" numbered.bas numbered.img keywords.bin >/dev/null \
    || fail "the renumbered listing doesn't convert"
echo "$mode: the installed programs convert the example"
