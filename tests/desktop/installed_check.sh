#!/bin/sh
# Checks a Zorvane installed under PREFIX as a desktop finds it: every file in its standard place,
# the entry and metadata valid, and the program started from the entry's Exec line playing a
# headless script with its installed assets.   usage: installed_check.sh PREFIX SCRIPT
set -eu
prefix=$1
script=$2
id=com.zorvane.puzzles
fail() { echo "installed_check: $*" >&2; exit 1; }

for f in bin/zorvane share/zorvane/Scenes share/zorvane/Textures/app/icon.svg \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man6/zorvane.6.gz \
         share/doc/zorvane/screenshots/main.png; do
  [ -e "$prefix/$f" ] || fail "missing $prefix/$f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
fi
gzip -t "$prefix/share/man/man6/zorvane.6.gz"

PATH="$prefix/bin:$PATH"
export PATH
unset ZORVANE_ASSETS
version=$(zorvane --version)
case "$version" in "zorvane "[0-9]*) ;; *) fail "--version said: $version" ;; esac

# The entry's command, as the menu runs it, with the automation flags after it.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_AUDIODRIVER=dummy $exec_line --headless --seed 1 --now "2026-12-22 10:00:00" --profile "$work/profile" \
  --script "$script" > run.log 2>&1 || { cat run.log >&2; fail "the installed program failed its script"; }
# It played from the installed assets, not from a source tree.
case "$(command -v zorvane)" in "$prefix/bin/zorvane") ;; *) fail "ran $(command -v zorvane)" ;; esac
echo "installed_check: $prefix is a complete, working install ($version)"
