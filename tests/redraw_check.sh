#!/bin/sh
# Plays a script twice against the program: drawing each changed frame by its damaged regions, and
# drawing only at the shots, each frame whole. Every shot must be the same to the byte.
# Usage: redraw_check.sh PROGRAM SCRIPT OUTPUT-FOLDER [program options...]
set -eu
program=$1 script=$2 out=$3
shift 3
rm -rf "$out"
for mode in regions whole; do
  mkdir -p "$out/$mode"
  flag=--draw-every-frame
  [ "$mode" = whole ] && flag=--whole-frames
  (cd "$out/$mode" && "$program" --headless "$@" "$flag" --profile "$out/$mode/profile" --script "$script" >/dev/null)
done
cd "$out/whole"
shots=0
for shot in *.png; do
  [ -e "$shot" ] || continue
  shots=$((shots + 1))
  if ! cmp -s "$shot" "../regions/$shot"; then
    echo "$shot: drawn by regions it differs from the whole frame" >&2
    exit 1
  fi
done
[ "$shots" -gt 0 ] || { echo "the script takes no shot" >&2; exit 1; }
