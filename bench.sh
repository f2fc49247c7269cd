#!/usr/bin/env bash
# Builds the benchmarks (release build with -DORVALIS_BENCH=ON) and runs them, then the
# comparison scripts of bench/compare/ that time orvalis against the standard tools.
# Usage: ./bench.sh [FILTER]   (FILTER: a regex over benchmark program names)
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh tools/packages-bench.txt
if [[ ! -f build-bench/build.ninja ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_TESTS=OFF -DORVALIS_BENCH=ON
fi
cmake --build build-bench
filter=${1:-.}
for prog in build-bench/bench/*/bench_*; do
  [[ -x "$prog" ]] || continue
  name=$(basename "$prog")
  [[ "$name" =~ $filter ]] || continue
  echo "== $name"
  "$prog" --benchmark_counters_tabular=true
done
for script in bench/compare/*.sh; do
  [[ -f "$script" ]] || continue
  name=$(basename "$script" .sh)
  [[ "$name" =~ $filter ]] || continue
  echo "== compare/$name"
  ORVALIS_BIN=build-bench/src/orvalis BENCH_BIN=build-bench/bench bash "$script"
done
