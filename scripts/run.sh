#!/usr/bin/env bash
# Builds the program and starts it in DIR, or in a fresh scratch copy of the demo screens.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DKB_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target kulissenbau kulissenbau-vorschau >/dev/null
if [ $# -ge 1 ]; then
  dir=$1
  [ -d "$dir" ] || { echo "Ordner $dir gibt es nicht." >&2; exit 1; }
else
  dir=$(mktemp -d "${TMPDIR:-/tmp}/kulissenbau-demo.XXXXXX")
  cp "$root"/examples/DEMO.* "$dir"/ 2>/dev/null || true
  echo "Demo screens copied to $dir (template name: DEMO)"
fi
cd "$dir"
exec "$root/build/release/app/kulissenbau"
