#!/usr/bin/env bash
# Builds the programs and starts kulissenbau in DIR, or in the user's demo folder with the demo
# screens; afterwards says where the template is and how to preview it. Exits with the program's
# exit code. KB_JOBS sets the build's parallel jobs (default: all cores), KB_BUILD_DIR the folder
# that holds the build trees (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${KB_BUILD_DIR:-build}
[ "${out#/}" != "$out" ] || out=$root/$out
build=$out/release
app=$build/app/kulissenbau
preview=$build/preview/kulissenbau-vorschau
workshop=$build/workshop/kulissenbau-werkstatt

# Prints one German line saying what happens next.
phase() {
  printf '\n>> %s\n' "$*"
}

# The demo folder kept for this user between runs.
demo_folder() {
  local cache=${XDG_CACHE_HOME:-}
  # A relative XDG path is to be ignored; without a home the folder goes under /tmp.
  if [ -z "$cache" ] || [ "${cache#/}" = "$cache" ]; then
    if [ -n "${HOME:-}" ]; then cache=$HOME/.cache; else cache=${TMPDIR:-/tmp}/kulissenbau-$(id -u); fi
  fi
  echo "$cache/kulissenbau/demo"
}

# Builds the three programs and their man pages (everything the default target holds, which is
# what cmake --install needs), showing the build's progress; the full log only when it fails.
build_programs() {
  local log=$build/run-build.log
  mkdir -p "$build"
  phase "Richte den Build in $build ein ..."
  if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKB_TESTS=OFF >"$log" 2>&1; then
    cat "$log" >&2
    echo "Das Einrichten des Builds ist gescheitert (Meldungen oben, auch in $log)." >&2
    exit 1
  fi
  phase "Baue kulissenbau, kulissenbau-vorschau, kulissenbau-werkstatt und ihre Handbuchseiten (beim ersten Mal dauert das einige Minuten) ..."
  if ! cmake --build "$build" -j"${KB_JOBS:-$(nproc)}" 2>&1 |
    tee "$log" | { grep --line-buffered -E '^\[ *[0-9]+(%|/[0-9]+)\]' || true; }; then
    grep -E 'error|Error|Fehler' "$log" >&2 || tail -30 "$log" >&2
    echo "Der Build ist gescheitert; das ganze Protokoll steht in $log." >&2
    exit 1
  fi
}

# Copies the bundled demo screens into the folder, keeping an earlier DEMO.VLX and DEMO.BAK.
refresh_demo() {
  local dir=$1
  mkdir -p "$dir"
  cp -f "$root"/examples/DEMO.[0-9]* "$dir"/
}

# Prints where each template written in the folder lies and the commands that preview and change it.
tell_templates() {
  local dir=$1 stamp=$2 file name
  local -a written=()
  while IFS= read -r -d '' file; do written+=("$file"); done < <(
    find "$dir" -maxdepth 1 -type f -iname '*.vlx' -newer "$stamp" -print0 2>/dev/null)
  if [ ${#written[@]} -eq 0 ]; then
    # Nothing new: point at the templates that are there from earlier runs.
    while IFS= read -r -d '' file; do written+=("$file"); done < <(
      find "$dir" -maxdepth 1 -type f -iname '*.vlx' -print0 2>/dev/null)
    [ ${#written[@]} -gt 0 ] || return 0
    phase "Diesmal wurde kein Template geschrieben. Im Ordner liegt schon:"
  else
    phase "Das Template ist gespeichert:"
  fi
  for file in "${written[@]}"; do
    name=$(basename "$file")
    name=${name%.*}
    echo "   $file"
    echo "   Ansehen mit:"
    printf '     cd %q && %q %q\n' "$dir" "$preview" "$name"
    echo "   Ändern mit:"
    printf '     cd %q && %q %q\n' "$dir" "$workshop" "$name"
  done
}

phase "Prüfe, ob alle nötigen Pakete installiert sind ..."
"$root/scripts/deps.sh"
build_programs

if [ $# -ge 1 ]; then
  [ -d "$1" ] || { echo "Den Ordner $1 gibt es nicht." >&2; exit 1; }
  dir=$(cd "$1" && pwd)
  phase "Starte kulissenbau im Ordner $dir ..."
else
  dir=$(demo_folder)
  refresh_demo "$dir"
  phase "Die Demo-Bildschirme DEMO.1 bis DEMO.10 liegen in $dir."
  echo "   Gib im Programm als Dateinamen des Templates DEMO ein."
  phase "Starte kulissenbau ..."
fi

stamp=$(mktemp "${TMPDIR:-/tmp}/kulissenbau-start.XXXXXX")
trap 'rm -f "$stamp"' EXIT
code=0
(cd "$dir" && exec "$app") || code=$?
tell_templates "$dir" "$stamp"
exit "$code"
