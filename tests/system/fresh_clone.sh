#!/usr/bin/env bash
# A fresh clone as a newcomer gets it: `make package` builds the package
# and no test, and `make web` installs the page's pinned packages itself and
# builds the page. Run by .ci/run (it needs git, emscripten and npm).
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$source" "$work/clone"
cd "$work/clone"

make package >"$work/package.log" 2>&1 || { cat "$work/package.log"; exit 1; }
ls build/meldrok_*.deb >/dev/null
if [ -e build/tests/unit_tests ] || [ -e build/tests/program_tests ]; then
  echo "make package built the tests"
  exit 1
fi

[ ! -e web/node_modules ] || { echo "a fresh clone has web/node_modules"; exit 1; }
make web >"$work/web.log" 2>&1 || { cat "$work/web.log"; exit 1; }
for file in index.html page.js meldrok.js meldrok-wasm.js xterm.js; do
  [ -f "build-web/site/$file" ] || { echo "make web made no $file"; exit 1; }
done
echo "fresh clone: make package and make web: 1 passed, 0 failed"
