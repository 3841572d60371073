#!/usr/bin/env bash
# Installs every package into a scratch root with dpkg, enables an execution as an operator
# would, removes the packages (only the settings stay) and purges them (the root is as before).
# The maintainer scripts run outside the root with DPKG_ROOT set, as when a system is
# bootstrapped, so the root needs no system of its own; its dependencies are not installed.
#   debian-purge.sh WORK-DIR     (as left by debian-build.sh)
set -euo pipefail
work=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

root=$work/root
rm -rf "$root"
mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers} "$root/etc/systemd/system/multi-user.target.wants"
touch "$root"/var/lib/dpkg/{status,available}
snapshot() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -printf '%y %m %p %l\n' | sort); }
before=$(snapshot)
rootdpkg() {
  local force=--force-script-chrootless,depends
  [ "$(id -u)" -eq 0 ] || force+=,not-root
  dpkg --root="$root" --log=/dev/null "$force" "$@" >> dpkg.log 2>&1 || { cat dpkg.log; fail "dpkg $*"; }
}
debs=() names=()
for deb in ./*.deb; do
  case "$deb" in *-dbgsym_*) continue ;; esac
  debs+=("$deb")
  names+=("$(dpkg-deb -f "$deb" Package)")
done
: > dpkg.log

rootdpkg --install "${debs[@]}"
[ -x "$root/usr/bin/VKRsim" ] && [ -x "$root/usr/bin/orva-executionmanager" ] || fail "programs not installed"
ln -s /lib/systemd/system/orva-executionmanager@.service \
  "$root/etc/systemd/system/multi-user.target.wants/orva-executionmanager@Trial7.service"

rootdpkg --remove "${names[@]}"
diff <(echo "$before") <(snapshot) | sed -n 's/^> //p' | cut -d' ' -f3 | sort > left.txt || true
diff <(printf '%s\n' ./etc/systemd/system/multi-user.target.wants/orva-executionmanager@Trial7.service \
                     ./etc/vkrsim ./etc/vkrsim/orva-executionmanager.conf | sort) left.txt \
  || fail "remove should leave the settings and the operator's link alone (> left, < missing)"

rootdpkg --purge "${names[@]}"
diff <(echo "$before") <(snapshot) || fail "purge left the above behind (> left, < gone)"
installed=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${db:Status-Status} ${Package}\n' 2>/dev/null \
  | grep -v '^not-installed ' || true)
[ -z "$installed" ] || fail "dpkg still records: $installed"
