#!/usr/bin/env bash
# lintian on every package made (through the .changes file): no error, no warning, and no
# information tag that is not overridden, with its reason, in debian/PACKAGE.lintian-overrides.
# An override that no longer matches is only reported.
#   debian-lintian.sh WORK-DIR     (as left by debian-build.sh)
set -euo pipefail
work=$1
cd "$work"
status=0
lintian --display-info --tag-display-limit 0 ./*.changes > lintian.txt 2> lintian.err || status=$?
cat lintian.txt
[ "$status" -ne 1 ] || { cat lintian.err; echo "FAIL: lintian did not run" >&2; exit 1; }
if grep -E '^[EWI]: ' lintian.txt | grep -v ' unused-override ' > lintian.tags; then
  echo "FAIL: lintian tags above: $(cut -d' ' -f3 lintian.tags | sort -u | tr '\n' ' ')" >&2
  exit 1
fi
echo "lintian: $(ls ./*.deb | wc -l) packages, no tag"
