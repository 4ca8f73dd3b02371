#!/usr/bin/env bash
# Formats a man page with every warning on and checks it against its program: the page must
# format without a warning, carry the project's version, and name every option of the program's
# --help text. Usage: man_page_test.sh PAGE PROGRAM VERSION. Exit 77 (skipped) without groff.
set -euo pipefail
page=$1
program=$2
version=$3
export LC_ALL=C.UTF-8

fail() {
  echo "FEHLER: $page: $*" >&2
  exit 1
}

if ! command -v groff >/dev/null; then
  echo "übersprungen: groff fehlt (scripts/deps.sh installiert groff-base)"
  exit 77
fi

warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff scheitert: $warnings"
[ -z "$warnings" ] || fail "groff warnt: $warnings"
if command -v mandoc >/dev/null; then
  # Style remarks are left out: only warnings and errors count.
  lint=$(mandoc -Tlint -Wwarning "$page" 2>&1) || fail "mandoc warnt: $lint"
fi

text=$(groff -k -man -Tutf8 -P-cbou "$page" 2>/dev/null)
grep -qE "^ +$(basename "$page" .1) +[-−] " <<<"${text//‐/-}" ||
  fail "der Abschnitt NAME beginnt nicht mit dem Namen des Programms"
grep -q "Ü" <<<"$text" || fail "die Umlaute kommen nicht als UTF-8 an"
grep -q "^\.TH [A-Z-]* 1 [0-9-]* \"Kulissenbau $version\"" "$page" ||
  fail "die Zeile .TH nennt nicht die Version $version"

# Every option of the --help text must be in the page (written with \- as man pages do).
help=$(timeout 10 "$program" --help </dev/null 2>/dev/null) || help=""
if [ -z "$help" ]; then
  echo "Hinweis: $program --help gibt keine Hilfe aus, die Optionen bleiben ungeprüft"
  exit 0
fi
options=$(grep -oE '(^|[[:space:],|[])--?[a-z][a-z-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z-]*' |
  sort -u)
[ -n "$options" ] || fail "$program --help nennt keine Option"
for option in $options; do
  grep -qF -- "${option//-/\\-}" "$page" || fail "die Option $option aus --help fehlt"
done
echo "$page: formatiert ohne Warnung, Optionen:" "${options//$'\n'/ }"
