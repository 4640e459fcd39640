#!/usr/bin/env bash
# Benchmark, run by hand: builds Release into build-bench/ and reports, for a
# method-1 run and for method-3 runs with ten sections (small loads and loads
# at the edge of overflow, both making the section check search for a new
# beam count): median wall time, median peak memory and valgrind's
# instruction count, beside two floors that write the same transcript: cat, and a C++
# program that copies standard input to standard output, built and linked
# as meldrok is. Prints each ratio program/floor.
#   bench/run.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMELDROK_TESTS=OFF -DMELDROK_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
program=$build/meldrok
copy=$build/bench_copy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

sections() {  # Mmax Qmax, then ten sections of the same moment and force
  printf '\n3\n%s\n%s\n10\n' "$1" "$2"
  for _ in $(seq 10); do printf '%s\n%s\n' "$1" "$2"; done
  for _ in $(seq 40); do printf '\n'; done
}
printf '\n1\n100\n\n\n\n' >"$work/method1.in"
sections 800 900 >"$work/small.in"
sections 1e35 1.1e35 >"$work/edge.in"

# Median wall time of one run, in microseconds.
wallTime() {  # input, command...
  local input=$1 start end
  shift
  for _ in $(seq "$runs"); do
    start=${EPOCHREALTIME/./}
    "$@" <"$input" >/dev/null
    end=${EPOCHREALTIME/./}
    echo $((end - start))
  done | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
peakMemory() {  # input, command... ; median KiB of 31 runs (one run varies by 15%)
  local input=$1
  shift
  for _ in $(seq 31); do
    /usr/bin/time -f %M "$@" <"$input" 2>&1 >/dev/null | tail -n 1
  done | sort -n | sed -n 16p
}
instructions() {  # input, command...
  local input=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <"$input" 2>&1 >/dev/null |
    sed -n 's/.*Collected : //p'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%-8s %-9s %10s %10s %10s   %s\n' run measure meldrok cat copy 'meldrok/cat meldrok/copy'
for run in method1 small edge; do
  "$program" <"$work/$run.in" >"$work/$run.out"
  for measure in wall-us peak-KiB instr; do
    case $measure in
      wall-us) f=wallTime ;;
      peak-KiB) f=peakMemory ;;
      instr) f=instructions ;;
    esac
    m=$($f "$work/$run.in" "$program")
    c=$($f "$work/$run.out" cat)
    p=$($f "$work/$run.out" "$copy")
    printf '%-8s %-9s %10s %10s %10s   %s %s\n' "$run" "$measure" "$m" "$c" "$p" \
      "$(ratio "$m" "$c")" "$(ratio "$m" "$p")"
    printf -v "${run}_${measure//-/_}" '%s' "$m"
  done
done
printf 'edge/small: wall %s, peak memory %s, instructions %s\n' \
  "$(ratio "$edge_wall_us" "$small_wall_us")" "$(ratio "$edge_peak_KiB" "$small_peak_KiB")" \
  "$(ratio "$edge_instr" "$small_instr")"
