#!/usr/bin/env bash
# Builds everything and runs every test: unit and screen tests under ASan and UBSan, the
# end-to-end tests in tmux, the Windows build with its tests under wine, and a short run of each
# fuzzer. Warnings are errors in every build here.
# KB_JOBS sets the parallel jobs (default: all cores), KB_FUZZ_SECONDS each fuzzer's time,
# KB_BUILD_DIR the folder that holds the build trees (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
jobs=${KB_JOBS:-$(nproc)}
out=${KB_BUILD_DIR:-build}

echo "== unit, screen and end-to-end tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B "$out/test" -DCMAKE_BUILD_TYPE=Debug -DKB_SANITIZE=ON -DKB_WERROR=ON >/dev/null
cmake --build "$out/test" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$out/test" && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== optimised build of the programs and the benchmarks"
cmake -S . -B "$out/release-check" -DCMAKE_BUILD_TYPE=Release -DKB_TESTS=OFF -DKB_BENCHMARKS=ON \
  -DKB_WERROR=ON >/dev/null
cmake --build "$out/release-check" -j"$jobs"

echo "== installation and Debian package of the optimised build"
# Exit code 77 means the dpkg tools are missing (only where deps.sh could not install them).
cmake/install_test.sh "$out/release-check" || [ $? -eq 77 ]

echo "== Windows build (mingw-w64) and its tests under wine"
# One wine server serves the whole run (a ctest fixture); wine's folder lies in the build tree.
start=$(date +%s)
cmake -S . -B "$out/windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKB_WERROR=ON >/dev/null
cmake --build "$out/windows" -j"$jobs"
(cd "$out/windows" && ctest --output-on-failure -j"$jobs" --timeout 300)
echo "-- the Windows stage took $(($(date +%s) - start)) s"

echo "== fuzzers (short run)"
cmake -S . -B "$out/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKB_FUZZERS=ON -DKB_TESTS=OFF -DKB_WERROR=ON >/dev/null
cmake --build "$out/fuzz" -j"$jobs"
for fuzzer in "$out"/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  echo "-- $name"
  corpus=$(mktemp -d)
  # Each run starts from the fuzzer's small seeds kept in the project, where it has some.
  if [ -d "fuzz/seeds/$name" ]; then cp -R "fuzz/seeds/$name/." "$corpus"/; fi
  "$fuzzer" -max_total_time="${KB_FUZZ_SECONDS:-20}" -print_final_stats=1 "$corpus" 2>&1 | tail -3
  rm -rf "$corpus"
done
echo "== all tests passed"
