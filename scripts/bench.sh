#!/usr/bin/env bash
# Builds the Release benchmarks and prints their figures: the ANSI renderer's speed, the bytes of
# terminal updates in memory (the workshop's arrow moves among them), the bytes the real program
# writes for typical updates, each beside what ncursesw writes for the same screens, and how fast the preview and the workshop answer a key in a pty.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKB_BENCHMARKS=ON -DKB_TESTS=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target bench_renderer bench_terminal_update bench_key_latency \
  ncurses_update kulissenbau kulissenbau-vorschau kulissenbau-werkstatt vterm_replay >/dev/null
build/bench/bench/bench_renderer
build/bench/bench/bench_terminal_update
ncurses=(--ncurses build/bench/bench/ncurses_update)
python3 bench/update_cost.py build/bench/app/kulissenbau build/bench/e2e/vterm_replay "${ncurses[@]}"
python3 bench/update_cost.py build/bench/app/kulissenbau build/bench/e2e/vterm_replay --truecolor \
  "${ncurses[@]}"
build/bench/bench/bench_key_latency
cmake --build build/bench -j"$(nproc)" --target bench_played_screens >/dev/null
build/bench/bench/bench_played_screens
python3 bench/startup_cost.py build/bench/app/kulissenbau build/bench/preview/kulissenbau-vorschau
cmake --build build/bench -j"$(nproc)" --target bench_document >/dev/null && build/bench/bench/bench_document
