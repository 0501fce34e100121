#!/usr/bin/env bash
# Builds the benchmarks in Release in their own build folder and runs them.
# Extra arguments go to every benchmark program (for example --benchmark_filter=Cubic).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON
cmake --build build-bench -j "$(nproc)"
shopt -s nullglob
for b in build-bench/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
