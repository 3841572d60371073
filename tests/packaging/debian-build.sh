#!/usr/bin/env bash
# Builds the Debian packages as a packager would: dpkg-buildpackage in a copy of the source tree
# (the working tree's files, committed or not, without build folders), so the checkout stays clean.
#   debian-build.sh SOURCE-DIR WORK-DIR     packages land in WORK-DIR, the log in WORK-DIR/build.log
set -euo pipefail
source=$(realpath "$1") work=$(realpath -m "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/src"
git -C "$source" ls-files -z --cached --others --exclude-standard \
  | (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' copy) \
  | tar -C "$source" --null -T - -cf - | tar -C "$work/src" -xf -
cd "$work/src"
# debhelper gives the build a home folder of its own: a compiler cache stays where it was.
if command -v ccache > /dev/null; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CCACHE_DIR
fi
DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b > "$work/build.log" 2>&1 \
  || { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage (log: $work/build.log)"; }
ls "$work"/*.deb > /dev/null || fail "no packages made"
