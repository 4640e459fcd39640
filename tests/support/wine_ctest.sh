#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: a prefix of its own in the build
# folder, the server started before CTest (or every test waits for it) and
# stopped on the way out.
set -euo pipefail
build=${1:-build-windows}
export WINEPREFIX="$PWD/$build/wine-prefix"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p >/dev/null 2>&1
if [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; else wine=wine; fi
"$wine" wineboot --init >/dev/null 2>&1 </dev/null
ctest --test-dir "$build" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 120
