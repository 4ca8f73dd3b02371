#!/usr/bin/env bash
# Builds everything and runs every test: unit and screen tests under ASan and UBSan, the
# end-to-end tests in tmux, and a short run of each fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
jobs=$(nproc)

echo "== unit, screen and end-to-end tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKB_SANITIZE=ON >/dev/null
cmake --build build/test -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/test && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== optimised build of the programs and the benchmarks"
cmake -S . -B build/release-check -DCMAKE_BUILD_TYPE=Release -DKB_TESTS=OFF -DKB_BENCHMARKS=ON \
  >/dev/null
cmake --build build/release-check -j"$jobs"

echo "== fuzzers (short run)"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKB_FUZZERS=ON -DKB_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs"
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  echo "-- $(basename "$fuzzer")"
  corpus=$(mktemp -d)
  "$fuzzer" -max_total_time="${KB_FUZZ_SECONDS:-20}" -print_final_stats=1 "$corpus" 2>&1 | tail -3
  rm -rf "$corpus"
done
echo "== all tests passed"
