#!/bin/sh
# install-missing.sh PACKAGE... - installs the Debian packages that are not
# installed yet, with sudo when not run as root. A package whose program of
# the same name is on the PATH counts as there: a Node.js installed from
# elsewhere brings its own npm, which Debian's npm package would conflict with.
missing=
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
        || command -v "$package" >/dev/null 2>&1 \
        || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing:$missing"
$sudo apt-get update -qq || exit 1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null || exit 1
