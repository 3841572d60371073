#!/usr/bin/env bash
# systemd-analyze verify on the packaged service, for one execution, in a root holding the
# package's files beside this machine's units: any complaint fails, since systemd only warns
# about unknown or malformed settings and then runs without them.
#   debian-unit.sh WORK-DIR     (as left by debian-build.sh)
set -euo pipefail
work=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
root=$work/unit-root
rm -rf "$root"
mkdir -p "$root/lib/systemd/system"
cp -a /lib/systemd/system/. "$root/lib/systemd/system/"
dpkg-deb -x "$work"/vkrsim-range-tools_*.deb "$root"
status=0
systemd-analyze verify --man=no --root="$root" orva-executionmanager@Trial7.service > "$work/verify.txt" 2>&1 || status=$?
cat "$work/verify.txt"
[ "$status" -eq 0 ] && [ ! -s "$work/verify.txt" ] || fail "systemd-analyze verify (status $status)"
