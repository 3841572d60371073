#!/usr/bin/env bash
# The menu's launcher, laid out as installed with a stand-in VKRsim that reports where and with
# what it was started: the per-user folder is made from the samples on the first start, named on
# the console, used again afterwards without overwriting the operator's files.
#   launcher.sh BUILD-DIR WORK-DIR LIBEXECDIR BINDIR DATADIR   (the last three as installed)
set -euo pipefail
build=$1 work=$2 libexecdir=$3 bindir=$4 datadir=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
prefix=$work/prefix
mkdir -p "$prefix/$libexecdir/vkrsim" "$prefix/$bindir" "$prefix/$datadir/vkrsim" "$work/home"
cp "$build/data/install/vkrsim-launcher" "$prefix/$libexecdir/vkrsim/"
cp "$build/share/vkrsim/config.txt" "$build/share/vkrsim/SceneGeneratorconfig.xml" "$prefix/$datadir/vkrsim/"
cat > "$prefix/$bindir/VKRsim" <<'STUB'
#!/bin/sh
echo "started in $(pwd) with $*"
STUB
chmod +x "$prefix/$bindir/VKRsim"
# Started as the menu starts it, through a link as some desktops do.
ln -s "$prefix/$libexecdir/vkrsim/vkrsim-launcher" "$work/launcher"
launch() { env -i PATH=/usr/bin:/bin HOME="$work/home" "$@" "$work/launcher" --style fusion 2>&1; }

# First start: the folder is made from the samples and named.
folder=$work/config/vkrsim
out=$(launch XDG_CONFIG_HOME="$work/config") || fail "first start: $out"
grep -qx "vkrsim-launcher - working folder $folder" <<<"$out" || fail "first start does not name $folder: $out"
grep -qx "started in $folder with --style fusion" <<<"$out" || fail "VKRsim not started in $folder: $out"
for file in config.txt SceneGeneratorconfig.xml; do
  cmp -s "$folder/$file" "$prefix/$datadir/vkrsim/$file" || fail "$file not copied from the sample"
done

# Later starts: the operator's files stay as they are; a missing one comes back from the sample.
echo "ORVA.executionName=Trial7" > "$folder/config.txt"
rm "$folder/SceneGeneratorconfig.xml"
out=$(launch XDG_CONFIG_HOME="$work/config") || fail "second start: $out"
[ "$(cat "$folder/config.txt")" = "ORVA.executionName=Trial7" ] || fail "the operator's config.txt was overwritten"
cmp -s "$folder/SceneGeneratorconfig.xml" "$prefix/$datadir/vkrsim/SceneGeneratorconfig.xml" \
  || fail "the missing SceneGeneratorconfig.xml was not copied again"
grep -q "config.txt copied" <<<"$out" && fail "config.txt reported as copied: $out"

# Without an absolute XDG_CONFIG_HOME, the default under the home folder.
for setting in "" XDG_CONFIG_HOME= XDG_CONFIG_HOME=relative/config; do
  out=$(launch $setting) || fail "start with '$setting': $out"
  grep -qx "started in $work/home/.config/vkrsim with --style fusion" <<<"$out" || fail "with '$setting': $out"
done

# A folder that cannot be made: said, and VKRsim is not started.
touch "$work/notafolder"
out=$(launch XDG_CONFIG_HOME="$work/notafolder") && fail "started without a working folder: $out"
grep -q "cannot make the working folder $work/notafolder/vkrsim" <<<"$out" || fail "no reason given: $out"
grep -q "started in" <<<"$out" && fail "VKRsim started without a working folder: $out"
exit 0
