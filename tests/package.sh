#!/usr/bin/env bash
# Builds the .deb, unpacks it into a temporary folder (nothing is installed
# on the machine) and runs the unpacked program through one transcript.
set -euo pipefail
build=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/meldrok usr/share/man/man1/meldrok.1 usr/share/man/ru/man1/meldrok.1; do
  [ -f "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
dpkg-deb -f "$deb" Depends Section Maintainer
dpkg-deb -f "$deb" Section | grep -qx science

status=0
LC_ALL=C.UTF-8 "$work/root/usr/bin/meldrok" <"$case.in" >"$work/out.txt" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
cmp "$work/out.txt" "$case.out"
