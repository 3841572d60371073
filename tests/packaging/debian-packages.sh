#!/usr/bin/env bash
# Checks the Debian packages against the install layout and Debian's rules: every installed file
# in exactly one package, each shared library in the package named after its SONAME with a
# shlibs entry, development files only in the -dev package, each program with its manual page,
# and dependencies that let `apt-get install ./*.deb` bring everything the files need.
#   debian-packages.sh WORK-DIR     (as left by debian-build.sh)
set -euo pipefail
work=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

version=$(dpkg-parsechangelog -l src/debian/changelog -S Version)
project=$(sed -n 's/^project(VKRsim VERSION \([0-9.]*\).*/\1/p' src/CMakeLists.txt)
[ "$version" = "$project" ] || fail "debian/changelog has version $version, CMakeLists.txt $project"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch

# Unpack each package once; owner[path] is the package that holds the path.
rm -rf tree && mkdir tree
declare -A owner
packages=()
for deb in *_"$version"_*.deb; do
  case "$deb" in *-dbgsym_*) continue ;; esac
  package=$(dpkg-deb -f "$deb" Package)
  packages+=("$package")
  dpkg-deb -x "$deb" "tree/$package"
  while IFS= read -r path; do
    [ -z "${owner[$path]:-}" ] || fail "$path is in $package and in ${owner[$path]}"
    owner[$path]=$package
  done < <(cd "tree/$package" && find . ! -type d | sed 's|^\.||')
done
depends() { dpkg-deb -f "$(ls "${1}_${version}_"*.deb)" Depends; }

# The install layout, man pages compressed, is what the packages hold besides their documents.
diff <(cd src/debian/tmp && find . ! -type d | sed 's|^\.||; s|\(/share/man/man[0-9]/.*\)$|\1.gz|' | sort) \
     <(printf '%s\n' "${!owner[@]}" | grep -Ev '^/usr/share/(doc|lintian/overrides)/' | sort) > layout.diff \
  || { cat layout.diff; fail "packages differ from the install layout (< installed only, > packaged only)"; }

# Shared libraries: in the multiarch folder, each in the package its SONAME names, with the
# SONAME link beside it, the link file in -dev, and a shlibs entry asking for this version.
declare -A soname_package
for path in "${!owner[@]}"; do
  [[ "$path" =~ \.so\.[0-9.]+$ ]] && [ ! -L "tree/${owner[$path]}$path" ] || continue
  [ "$(dirname "$path")" = "$libdir" ] || fail "$path is outside $libdir"
  soname=$(readelf -d "tree/${owner[$path]}$path" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  expected=$(sed -E 's/([0-9])\.so\./\1-/; s/\.so(\.|$)//; s/_/-/g' <<<"$soname" | tr '[:upper:]' '[:lower:]')
  [ "${owner[$path]}" = "$expected" ] || fail "$path (SONAME $soname) is in ${owner[$path]}, not $expected"
  [ "${owner[$libdir/$soname]:-}" = "$expected" ] || fail "$expected lacks the link $soname"
  [ "${owner[$libdir/${soname%.so.*}.so]:-}" = libvkrsim-dev ] || fail "libvkrsim-dev lacks ${soname%.so.*}.so"
  name=${soname%.so.*} major=${soname##*.so.}
  dpkg-deb -I "${expected}_${version}_"*.deb shlibs | grep -qxF "$name $major $expected (>= $version)" \
    || fail "$expected has no shlibs entry for $soname"
  [ "$(dpkg-deb -f "${expected}_${version}_"*.deb Multi-Arch)" = same ] || fail "$expected is not Multi-Arch: same"
  grep -qF "$expected (= $version)" <<<"$(depends libvkrsim-dev)" || fail "libvkrsim-dev does not depend on $expected"
  soname_package[$soname]=$expected
done
[ "${#soname_package[@]}" -ge 6 ] || fail "only ${#soname_package[@]} shared libraries packaged"

# Development files only in -dev; pkg-config files where a cross build looks for them.
for path in "${!owner[@]}"; do
  case "$path" in
    /usr/include/*|*.so|*/cmake/*|*/pkgconfig/*)
      [ "${owner[$path]}" = libvkrsim-dev ] || fail "$path is in ${owner[$path]}, not libvkrsim-dev" ;;
  esac
  case "$path" in */pkgconfig/*) [ "$(dirname "$path")" = "$libdir/pkgconfig" ] || fail "$path outside $libdir/pkgconfig" ;; esac
done

# Programs: VKRsim with its launcher, menu entry and data in vkrsim; every other program in
# vkrsim-range-tools; each one with its manual page beside it.
for path in "${!owner[@]}"; do
  case "$path" in /usr/bin/*) ;; *) continue ;; esac
  program=${path#/usr/bin/}
  want=vkrsim-range-tools
  [ "$program" = VKRsim ] && want=vkrsim
  [ "${owner[$path]}" = "$want" ] || fail "$program is in ${owner[$path]}, not $want"
  [ "${owner[/usr/share/man/man1/$program.1.gz]:-}" = "$want" ] || fail "$want lacks the manual page of $program"
done
launcher=$(sed -n 's/^Exec=//p' tree/vkrsim/usr/share/applications/VKRsim.desktop)
[ -x "tree/vkrsim$launcher" ] || fail "the desktop entry starts $launcher, which vkrsim lacks"
for file in /usr/share/vkrsim/config.txt /usr/share/vkrsim/SceneGeneratorconfig.xml /usr/share/vkrsim/mg.jpg; do
  [ "${owner[$file]:-}" = vkrsim ] || fail "$file is not in vkrsim"
done
unit=/lib/systemd/system/orva-executionmanager@.service
[ "${owner[$unit]:-}" = vkrsim-range-tools ] || fail "$unit is not in vkrsim-range-tools"
start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "tree/vkrsim-range-tools$unit")
[ "${owner[$start]:-}" = vkrsim-range-tools ] || fail "the unit starts $start, which is not in vkrsim-range-tools"
dpkg-deb -I vkrsim-range-tools_"$version"_*.deb conffiles | grep -qx /etc/vkrsim/orva-executionmanager.conf \
  || fail "the service's settings are not a conffile"
# rangepki is a script around the openssl program, which no library dependency brings.
grep -qE "(^|, )openssl( |,|$)" <<<"$(depends vkrsim-range-tools)" || fail "vkrsim-range-tools does not depend on openssl"

# Dependencies: on our libraries through their shlibs, on whatever a link points into.
for package in "${packages[@]}"; do
  deps=$(depends "$package")
  while IFS= read -r -d '' file; do
    for needed in $(readelf -d "$file" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      library=${soname_package[$needed]:-}
      [ -z "$library" ] || grep -qF "$library (>= $version)" <<<"$deps" \
        || fail "$package needs $needed but does not depend on $library (>= $version): $deps"
    done
  done < <(find "tree/$package" -type f -print0)
  while IFS= read -r -d '' link; do
    target=$(realpath -ms "$(dirname "/${link#tree/$package/}")/$(readlink "$link")")
    [ -n "${owner[$target]:-}" ] && continue
    from=$(dpkg -S "$target" 2>/dev/null | cut -d: -f1) || fail "${link#tree/} points to $target, which no package has"
    grep -qE "(^|, )$from( |,|$)" <<<"$deps" || fail "$package links to $target of $from without depending on it"
  done < <(find "tree/$package" -type l -print0)
done
