#!/usr/bin/env bash
# Times a scripted method-3 run with ten sections, small loads against loads
# at the edge of overflow, and prints the ratio. Run by hand:
#   bench/loads.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-300}
make -s build >/dev/null
program=build/meldrok
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Mmax Qmax, then ten sections of the same moment and force: both runs fail
# their first section and search for a new beam count (3 beams against about
# 3.4e32).
answers() {
  printf '\n3\n%s\n%s\n10\n' "$1" "$2"
  for _ in $(seq 10); do printf '%s\n%s\n' "$1" "$2"; done
  for _ in $(seq 40); do printf '\n'; done
}
answers 800 900 >"$work/small.in"
answers 1e35 1.1e35 >"$work/edge.in"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# Seconds for `runs` runs, as a decimal.
timeRuns() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$program" <"$1" >/dev/null; done
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}

for input in small edge; do
  "$program" <"$work/$input.in" >/dev/null || { echo "$input run failed" >&2; exit 1; }
done
small=$(timeRuns "$work/small.in")
edge=$(timeRuns "$work/edge.in")
printf 'small loads: %s s for %d runs\n' "$small" "$runs"
printf 'edge loads:  %s s for %d runs\n' "$edge" "$runs"
printf 'ratio edge/small: %s\n' "$(ratio "$edge" "$small")"

if command -v valgrind >/dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" <"$1" 2>&1 >/dev/null |
      sed -n 's/.*Collected : //p'
  }
  a=$(count "$work/small.in")
  b=$(count "$work/edge.in")
  printf 'instructions: small %s, edge %s, ratio %s\n' "$a" "$b" "$(ratio "$b" "$a")"
fi
