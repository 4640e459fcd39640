#!/usr/bin/env bash
# Builds the .deb, checks what a distribution asks of it (its files, their
# permissions and owners, a stripped binary, lintian where it is installed),
# unpacks it into a temporary folder (nothing is installed on the machine)
# and runs the unpacked program through one transcript.
set -euo pipefail
build=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/meldrok usr/share/man/man1/meldrok.1.gz usr/share/man/ru/man1/meldrok.1.gz \
  usr/share/doc/meldrok/copyright usr/share/doc/meldrok/changelog.gz \
  usr/share/doc/meldrok/examples/method1.txt usr/share/doc/meldrok/examples/method3.txt; do
  [ -f "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
dpkg-deb -f "$deb" Depends Section Maintainer
dpkg-deb -f "$deb" Section | grep -qx science

# Directories and the program 0755, everything else 0644, all root's.
dpkg-deb -c "$deb" | awk '
  $2 != "root/root" { print "not root'"'"'s: " $6; bad = 1 }
  /^d/ && $1 != "drwxr-xr-x" { print "directory mode " $1 ": " $6; bad = 1 }
  /^-/ && $6 == "./usr/bin/meldrok" && $1 != "-rwxr-xr-x" { print "program mode " $1; bad = 1 }
  /^-/ && $6 != "./usr/bin/meldrok" && $1 != "-rw-r--r--" { print "file mode " $1 ": " $6; bad = 1 }
  END { exit bad }'
if readelf -S "$work/root/usr/bin/meldrok" | grep -qE '\.symtab|\.debug_'; then
  echo "the program is not stripped"
  exit 1
fi
gzip -t "$work/root/usr/share/man/man1/meldrok.1.gz" "$work/root/usr/share/doc/meldrok/changelog.gz"

if command -v lintian >/dev/null; then
  # No error and no warning; informational tags are named in the README.
  lintian --allow-root --display-info "$deb" | tee "$work/lintian.txt"
  if grep -E '^(E|W):' "$work/lintian.txt"; then
    exit 1
  fi
else
  echo "lintian is not installed: the package's lint was not checked"
fi

status=0
LC_ALL=C.UTF-8 "$work/root/usr/bin/meldrok" <"$case.in" >"$work/out.txt" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
cmp "$work/out.txt" "$case.out"
