#!/usr/bin/env bash
# Each folder includes only from itself and the folders below it, and no
# platform is named outside the platform files (the ports, the report's
# file on each platform).
set -uo pipefail
cd "$1"
bad=0
order=(base terminal console catalogue checks report app)
for ((level = 0; level < ${#order[@]}; ++level)); do
  folder=${order[level]}
  below=" ${order[*]:0:level+1} "
  # Only the terminal layer's own: the upper layers see base types.
  [ "$folder" = terminal ] || [ "$folder" = console ] || [ "$folder" = app ] ||
    below=${below/ terminal / }
  for file in "$folder"/*.cc "$folder"/*.h; do
    [ -e "$file" ] || continue
    while read -r included; do
      from=$(dirname "$included")
      allowed=$below
      # The report's file on POSIX writes and waits as the screen does,
      # through the port that owns the signals.
      [ "$file" = report/posix_report_target.cc ] && [ "$included" = terminal/posix_port.h ] &&
        allowed="$allowed terminal "
      if [[ "$allowed" != *" $from "* ]]; then
        echo "$file includes $included, from outside the folders below it"
        bad=1
      fi
    done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
    case $file in
      terminal/*_port.cc | report/*_report_target.cc) ;;
      *)
        if grep -n -E '^#if.*(_WIN32|__EMSCRIPTEN__)' "$file"; then
          echo "$file names a platform outside the platform files"
          bad=1
        fi
        ;;
    esac
  done
done
[ "$bad" -eq 0 ] && echo "layers: 1 passed, 0 failed"
exit "$bad"
