#!/usr/bin/env bash
# Each folder includes only from itself and the folders below it, and no
# platform is named above the terminal layer.
set -uo pipefail
cd "$1"
bad=0
allowed() {
  case $1 in
    console/terminal) echo "console/terminal" ;;
    console) echo "console console/terminal" ;;
    catalogue) echo "catalogue console console/terminal" ;;
    checks) echo "checks catalogue console console/terminal" ;;
    report) echo "report checks catalogue console console/terminal" ;;
    app) echo "app report checks catalogue console console/terminal" ;;
  esac
}
for folder in console/terminal console catalogue checks report app; do
  for file in "$folder"/*.cc "$folder"/*.h; do
    [ -e "$file" ] || continue
    while read -r included; do
      from=$(dirname "$included")
      if ! [[ " $(allowed "$folder") " == *" $from "* ]]; then
        echo "$file includes $included, from above it"
        bad=1
      fi
    done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
    if [ "$folder" != console/terminal ] && grep -n -E '^#if.*(_WIN32|__EMSCRIPTEN__)' "$file"; then
      echo "$file names a platform above the terminal layer"
      bad=1
    fi
  done
done
[ "$bad" -eq 0 ] && echo "layers: 1 passed, 0 failed"
exit "$bad"
